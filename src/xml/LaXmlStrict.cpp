#include "xml/LaXmlStrict.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/LaString.h"
#include "localization/LaCodePages.h"
#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "xml/LaXmlEntities.h"
#include "xml/LaXmlFile.h"

namespace vx {

namespace {

using TText = std::u32string;

// Content models and entities nest at most this deep.
constexpr int kMaxModelDepth = 1000;

bool IsChar(char32_t C) {
  return C == 0x9 || C == 0xA || C == 0xD || (C >= 0x20 && C <= 0xD7FF) ||
         (C >= 0xE000 && C <= 0xFFFD) || (C >= 0x10000 && C <= 0x10FFFF);
}

bool IsSpace(char32_t C) {
  return C == 0x20 || C == 0x9 || C == 0xD || C == 0xA;
}

bool IsNameStart(char32_t C) {
  return C == ':' || (C >= 'A' && C <= 'Z') || C == '_' || (C >= 'a' && C <= 'z') ||
         (C >= 0xC0 && C <= 0xD6) || (C >= 0xD8 && C <= 0xF6) || (C >= 0xF8 && C <= 0x2FF) ||
         (C >= 0x370 && C <= 0x37D) || (C >= 0x37F && C <= 0x1FFF) ||
         (C >= 0x200C && C <= 0x200D) || (C >= 0x2070 && C <= 0x218F) ||
         (C >= 0x2C00 && C <= 0x2FEF) || (C >= 0x3001 && C <= 0xD7FF) ||
         (C >= 0xF900 && C <= 0xFDCF) || (C >= 0xFDF0 && C <= 0xFFFD) ||
         (C >= 0x10000 && C <= 0xEFFFF);
}

bool IsNameChar(char32_t C) {
  return IsNameStart(C) || C == '-' || C == '.' || (C >= '0' && C <= '9') || C == 0xB7 ||
         (C >= 0x300 && C <= 0x36F) || (C >= 0x203F && C <= 0x2040);
}

bool IsPubidChar(char32_t C) {
  if (C == 0x20 || C == 0xD || C == 0xA) return true;
  if ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9')) return true;
  return C < 0x80 && std::u32string_view(U"-'()+,./:=?;!*#@$_%").find(C) != TText::npos;
}

TText Widen(std::u16string_view Text) {
  TText out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    const char16_t c = Text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 &&
        Text[i + 1] <= 0xDFFF) {
      out += static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (Text[i + 1] - 0xDC00));
      ++i;
    } else {
      // A lone surrogate stays one: no character, so the check of characters refuses it.
      out += static_cast<char32_t>(c);
    }
  }
  return out;
}

std::u16string Narrow(std::u32string_view Text) {
  std::u16string out;
  for (char32_t c : Text) {
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::u16string Hex(char32_t C) {
  return IntToHex(static_cast<uint64_t>(C), 4);
}

struct TEntity {
  bool External = false;
  bool Unparsed = false;
  TText Value;  // the replacement text of an internal entity
};

class TStrictChecker {
 public:
  explicit TStrictChecker(std::string_view Bytes) : Bytes_(Bytes) {}

  void Run() {
    Decode();
    S_ = &Doc_;
    P_ = 0;
    for (size_t i = 0; i < Doc_.size(); ++i)
      if (!IsChar(Doc_[i])) FailAt(i, Format(LoadResString(res::SXmlStrictChar), {Hex(Doc_[i])}));
    Limit_ = std::max<int64_t>(1 << 20, static_cast<int64_t>(Bytes_.size()) * 100);
    if (At(U"<?xml") && P_ + 5 < End() && (IsSpace(Doc_[5]) || Doc_[5] == '?')) XmlDecl();
    Misc();
    if (At(U"<!DOCTYPE")) {
      DocTypeDecl();
      Misc();
    }
    if (P_ >= End()) Fail(LoadResString(res::SXmlStrictNoRoot));
    if (Peek() != '<' || !IsNameStart(Peek(1))) Fail(LoadResString(res::SXmlInvalidTopLevel));
    Content(false);
    Misc();
    if (P_ < End()) {
      if (Peek() == '<' && IsNameStart(Peek(1))) Fail(LoadResString(res::SXmlSecondRoot));
      Fail(LoadResString(res::SXmlInvalidTopLevel));
    }
  }

 private:
  // --- Failures and positions ---------------------------------------------------------

  // Positions count in the document; inside an entity's text, at its outermost reference.
  [[noreturn]] void Fail(const std::u16string& Detail) { FailFrom(P_, Detail); }
  // At the position At of the text being read.
  [[noreturn]] void FailFrom(size_t At, const std::u16string& Detail) {
    FailAt(S_ == &Doc_ ? At : Anchor_, Detail);
  }

  [[noreturn]] void FailAt(size_t At, const std::u16string& Detail) {
    int line = 1;
    int column = 1;
    const size_t end = std::min(At, Doc_.size());
    for (size_t i = 0; i < end; ++i) {
      if (Doc_[i] == '\r' || Doc_[i] == '\n') {
        if (Doc_[i] == '\r' && i + 1 < end && Doc_[i + 1] == '\n') ++i;
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    throw EXmlException(Detail, Detail, u"", line, column);
  }

  [[noreturn]] void Expected(std::u16string_view What) {
    Fail(Format(LoadResString(res::SXmlStrictExpected), {std::u16string(What)}));
  }
  [[noreturn]] void Unexpected(std::u16string_view What) {
    Fail(Format(LoadResString(res::SXmlStrictUnexpected), {std::u16string(What)}));
  }
  [[noreturn]] void UnexpectedHere() {
    if (P_ >= End()) Expected(u">");
    Unexpected(Narrow(TText(1, Peek())));
  }

  // --- Decoding -----------------------------------------------------------------------

  // The encoding name of an XML declaration read from bytes of an ASCII-based encoding,
  // or "" when there is none to see; the declaration's syntax is checked on the text.
  std::u16string DeclaredEncoding() const {
    const std::string_view b = Bytes_;
    if (b.substr(0, 5) != "<?xml") return u"";
    const size_t end = b.find("?>");
    const std::string_view decl = b.substr(0, end);
    size_t p = decl.find("encoding");
    if (p == std::string_view::npos) return u"";
    p = decl.find_first_of("\"'", p);
    if (p == std::string_view::npos) return u"";
    const size_t close = decl.find(decl[p], p + 1);
    if (close == std::string_view::npos) return u"";
    return FromUtf8(std::string(decl.substr(p + 1, close - p - 1)));
  }

  void Decode() {
    std::string_view b = Bytes_;
    const auto starts = [&b](std::string_view Mark) { return b.substr(0, Mark.size()) == Mark; };
    if (starts("\xFE\xFF") || starts("\xFF\xFE")) {
      const bool big = b[0] == '\xFE';
      Wide_ = true;
      std::u16string text;
      for (size_t i = 2; i + 1 < b.size(); i += 2) {
        const auto x = static_cast<uint8_t>(b[i]);
        const auto y = static_cast<uint8_t>(b[i + 1]);
        text += static_cast<char16_t>(big ? (x << 8 | y) : (y << 8 | x));
      }
      Doc_ = Widen(text);
      if (b.size() % 2 != 0)
        FailAt(Doc_.size(),
               Format(LoadResString(res::SXmlStrictBytes), {std::u16string(u"UTF-16")}));
      return;
    }
    if (starts(std::string_view("\0<\0?", 4)) || starts(std::string_view("<\0?\0", 4)))
      FailAt(0, LoadResString(res::SXmlStrictNoMark));
    const bool mark = starts("\xEF\xBB\xBF");
    if (mark) b.remove_prefix(3);
    const std::u16string name = mark ? u"" : DeclaredEncoding();
    if (name.empty() || SameText(name, u"UTF-8") || SameText(name, u"UTF8")) {
      DecodeUtf8(b);
    } else if (SameText(name, u"US-ASCII") || SameText(name, u"ASCII")) {
      for (char c : b) {
        if (static_cast<uint8_t>(c) >= 0x80)
          FailAt(Doc_.size(), Format(LoadResString(res::SXmlStrictBytes), {name}));
        Doc_ += static_cast<char32_t>(c);
      }
    } else if (SameText(name, u"ISO-8859-1") || SameText(name, u"latin1")) {
      for (char c : b) Doc_ += static_cast<char32_t>(static_cast<uint8_t>(c));
    } else {
      const int32_t codePage = CodePageDatas().CodePageId(name);
      if (codePage <= 0 || codePage == 65001 || codePage == 1200 || codePage == 1201)
        FailAt(0, Format(LoadResString(res::SXmlStrictEncoding), {name}));
      Doc_ = Widen(TLaString::ToUnicode(b, static_cast<uint32_t>(codePage)));
    }
  }

  void DecodeUtf8(std::string_view B) {
    Doc_.reserve(B.size());
    for (size_t i = 0; i < B.size();) {
      const auto c = static_cast<uint8_t>(B[i]);
      if (c < 0x80) {
        Doc_ += c;
        ++i;
        continue;
      }
      const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
      if (length == 0 || c > 0xF4 || i + length > B.size()) BadUtf8();
      char32_t cp = c & (0x7F >> length);
      for (int k = 1; k < length; ++k) {
        const auto d = static_cast<uint8_t>(B[i + k]);
        if ((d & 0xC0) != 0x80) BadUtf8();
        cp = (cp << 6) | (d & 0x3F);
      }
      // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
      if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
          (cp >= 0xD800 && cp <= 0xDFFF))
        BadUtf8();
      Doc_ += cp;
      i += static_cast<size_t>(length);
    }
  }

  [[noreturn]] void BadUtf8() {
    FailAt(Doc_.size(), Format(LoadResString(res::SXmlStrictBytes), {std::u16string(u"UTF-8")}));
  }

  // --- Reading ------------------------------------------------------------------------

  size_t End() const { return S_->size(); }
  char32_t Peek(size_t Ahead = 0) const { return P_ + Ahead < S_->size() ? (*S_)[P_ + Ahead] : 0; }
  bool At(std::u32string_view Literal) const {
    return P_ + Literal.size() <= End() && S_->compare(P_, Literal.size(), Literal) == 0;
  }
  bool Take(std::u32string_view Literal) {
    if (!At(Literal)) return false;
    P_ += Literal.size();
    return true;
  }
  void Expect(std::u32string_view Literal) {
    if (!Take(Literal)) Expected(Narrow(Literal));
  }
  bool SkipSpace() {
    const size_t from = P_;
    while (P_ < End() && IsSpace(Peek())) ++P_;
    return P_ > from;
  }
  void RequireSpace() {
    if (!SkipSpace()) Fail(LoadResString(res::SXmlStrictSpace));
  }
  TText Name() {
    if (!IsNameStart(Peek())) Fail(LoadResString(res::SXmlStrictName));
    const size_t from = P_;
    while (P_ < End() && IsNameChar(Peek())) ++P_;
    return S_->substr(from, P_ - from);
  }
  void Nmtoken() {
    if (!IsNameChar(Peek())) Fail(LoadResString(res::SXmlStrictName));
    while (P_ < End() && IsNameChar(Peek())) ++P_;
  }
  void Eq() {
    SkipSpace();
    Expect(U"=");
    SkipSpace();
  }
  char32_t OpenQuote() {
    const char32_t quote = Peek();
    if (quote != '"' && quote != '\'') Fail(LoadResString(res::SXmlStrictLiteral));
    ++P_;
    return quote;
  }
  // A quoted literal whose characters pass Allowed; its text.
  template <class TAllowed>
  TText Literal(TAllowed Allowed) {
    const char32_t quote = OpenQuote();
    const size_t from = P_;
    while (P_ < End() && Peek() != quote) {
      if (!Allowed(Peek())) Fail(Format(LoadResString(res::SXmlStrictChar), {Hex(Peek())}));
      ++P_;
    }
    if (P_ >= End()) Expected(Narrow(TText(1, quote)));
    return S_->substr(from, P_++ - from);
  }
  void SystemLiteral() {
    Literal([](char32_t) { return true; });
  }
  void PubidLiteral() { Literal(IsPubidChar); }

  // --- Prolog -------------------------------------------------------------------------

  void XmlDecl() {
    P_ += 5;
    RequireSpace();
    Expect(U"version");
    Eq();
    const TText version = Literal([](char32_t) { return true; });
    bool digits = version.size() > 2 && version.compare(0, 2, U"1.") == 0;
    for (size_t i = 2; digits && i < version.size(); ++i)
      digits = version[i] >= '0' && version[i] <= '9';
    if (!digits) Fail(Format(LoadResString(res::SXmlUnknownVersion), {Narrow(version)}));
    bool space = SkipSpace();
    if (At(U"encoding")) {
      if (!space) Fail(LoadResString(res::SXmlStrictSpace));
      P_ += 8;
      Eq();
      const TText name = Literal([](char32_t) { return true; });
      bool valid = !name.empty() &&
                   ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
      for (char32_t c : name)
        valid = valid && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-');
      if (!valid) Fail(Format(LoadResString(res::SXmlStrictEncoding), {Narrow(name)}));
      const std::u16string encoding = Narrow(name);
      const bool sixteen = SameText(encoding, u"UTF-16") || SameText(encoding, u"UTF-16LE") ||
                           SameText(encoding, u"UTF-16BE") ||
                           SameText(encoding, u"ISO-10646-UCS-2");
      if (sixteen != Wide_)
        Fail(Format(LoadResString(res::SXmlEncodingMismatch),
                    {std::u16string(Wide_ ? u"UTF-16" : u"UTF-8"), encoding}));
      space = SkipSpace();
    }
    if (At(U"standalone")) {
      if (!space) Fail(LoadResString(res::SXmlStrictSpace));
      P_ += 10;
      Eq();
      const TText value = Literal([](char32_t) { return true; });
      if (value != U"yes" && value != U"no") Expected(u"yes\" or \"no");
      Standalone_ = value == U"yes";
      SkipSpace();
    }
    Expect(U"?>");
  }

  // Comments, processing instructions and white space.
  void Misc() {
    while (true) {
      SkipSpace();
      if (At(U"<!--")) {
        Comment();
      } else if (At(U"<?")) {
        ProcessingInstruction();
      } else {
        return;
      }
    }
  }

  void Comment() {
    P_ += 4;
    const size_t dashes = S_->find(U"--", P_);
    if (dashes == TText::npos) Fail(LoadResString(res::SXmlOpenComment));
    P_ = dashes;
    if (Peek(2) != '>') Unexpected(u"--");
    P_ += 3;
  }

  void ProcessingInstruction() {
    const size_t start = P_;
    P_ += 2;
    const TText target = Name();
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l')
      FailFrom(start, Format(LoadResString(res::SXmlStrictReserved), {Narrow(target)}));
    if (Take(U"?>")) return;
    RequireSpace();
    const size_t end = S_->find(U"?>", P_);
    if (end == TText::npos) Fail(LoadResString(res::SXmlOpenPI));
    P_ = end + 2;
  }

  void ExternalId() {
    if (Take(U"SYSTEM")) {
      RequireSpace();
      SystemLiteral();
    } else {
      Expect(U"PUBLIC");
      RequireSpace();
      PubidLiteral();
      RequireSpace();
      SystemLiteral();
    }
  }

  void DocTypeDecl() {
    P_ += 9;
    RequireSpace();
    Name();
    const bool space = SkipSpace();
    if (At(U"SYSTEM") || At(U"PUBLIC")) {
      if (!space) Fail(LoadResString(res::SXmlStrictSpace));
      ExternalId();
      ExternalSubset_ = true;
      SkipSpace();
    }
    if (Take(U"[")) {
      InternalSubset(false);
      Expect(U"]");
      SkipSpace();
    }
    Expect(U">");
  }

  // --- The internal subset ------------------------------------------------------------

  // Markup declarations up to the "]" (or, in a parameter entity's text, to its end).
  void InternalSubset(bool InEntity) {
    while (true) {
      SkipSpace();
      if (P_ >= End()) {
        if (InEntity) return;
        Fail(LoadResString(res::SXmlOpenDocType));
      }
      if (!InEntity && Peek() == ']') return;
      if (Peek() == '%') {
        ParameterReference();
      } else if (At(U"<!ELEMENT")) {
        ElementDecl();
      } else if (At(U"<!ATTLIST")) {
        AttlistDecl();
      } else if (At(U"<!ENTITY")) {
        EntityDecl();
      } else if (At(U"<!NOTATION")) {
        NotationDecl();
      } else if (At(U"<!--")) {
        Comment();
      } else if (At(U"<?")) {
        ProcessingInstruction();
      } else {
        UnexpectedHere();
      }
    }
  }

  void ParameterReference() {
    RefAt_ = P_++;
    const TText name = Name();
    Expect(U";");
    ParameterReferences_ = true;
    const auto found = Parameters_.find(name);
    // An undeclared or external one cannot be read here; what follows it may depend on it.
    if (found == Parameters_.end() || found->second.External) return;
    Expand(found->second, name, [this] { InternalSubset(true); });
  }

  void ElementDecl() {
    P_ += 9;
    RequireSpace();
    Name();
    RequireSpace();
    if (!Take(U"EMPTY") && !Take(U"ANY")) {
      Expect(U"(");
      SkipSpace();
      if (Take(U"#PCDATA")) {
        SkipSpace();
        if (Take(U")")) {
          Take(U"*");
        } else {
          while (Take(U"|")) {
            SkipSpace();
            Name();
            SkipSpace();
          }
          Expect(U")*");
        }
      } else {
        Group(1);
        Quantifier();
      }
    }
    SkipSpace();
    Expect(U">");
  }

  void Quantifier() {
    if (Peek() == '?' || Peek() == '*' || Peek() == '+') ++P_;
  }

  // A choice or sequence after its "(", up to and with its ")".
  void Group(int Depth) {
    if (Depth > kMaxModelDepth) Fail(Format(LoadResString(res::SXmlTooDeep), {kMaxModelDepth}));
    char32_t separator = 0;
    while (true) {
      SkipSpace();
      if (Take(U"(")) {
        Group(Depth + 1);
      } else {
        Name();
      }
      Quantifier();
      SkipSpace();
      if (Take(U")")) return;
      const char32_t c = Peek();
      if ((c != '|' && c != ',') || (separator != 0 && c != separator)) Expected(u")");
      separator = c;
      ++P_;
    }
  }

  void AttlistDecl() {
    P_ += 9;
    RequireSpace();
    Name();
    while (true) {
      const bool space = SkipSpace();
      if (Take(U">")) return;
      if (!space) Fail(LoadResString(res::SXmlStrictSpace));
      Name();
      RequireSpace();
      AttType();
      RequireSpace();
      if (Take(U"#REQUIRED") || Take(U"#IMPLIED")) continue;
      if (Take(U"#FIXED")) RequireSpace();
      AttValue();
    }
  }

  void AttType() {
    for (std::u32string_view type :
         {U"CDATA", U"IDREFS", U"IDREF", U"ID", U"ENTITIES", U"ENTITY", U"NMTOKENS", U"NMTOKEN"})
      if (Take(type)) return;
    const bool notation = Take(U"NOTATION");
    if (notation) RequireSpace();
    Expect(U"(");
    while (true) {
      SkipSpace();
      if (notation) {
        Name();
      } else {
        Nmtoken();
      }
      SkipSpace();
      if (Take(U")")) return;
      Expect(U"|");
    }
  }

  void EntityDecl() {
    P_ += 8;
    RequireSpace();
    const bool parameter = Take(U"%");
    if (parameter) RequireSpace();
    const TText name = Name();
    RequireSpace();
    TEntity entity;
    if (Peek() == '"' || Peek() == '\'') {
      entity.Value = EntityValue();
    } else {
      ExternalId();
      entity.External = true;
      if (!parameter) {
        const bool space = SkipSpace();
        if (At(U"NDATA")) {
          if (!space) Fail(LoadResString(res::SXmlStrictSpace));
          P_ += 5;
          RequireSpace();
          Name();
          entity.Unparsed = true;
        }
      }
    }
    SkipSpace();
    Expect(U">");
    // The first declaration of a name binds it.
    (parameter ? Parameters_ : Generals_).emplace(name, std::move(entity));
  }

  // A literal entity value: character references replaced, entity references kept for
  // when the entity is used; a parameter entity reference cannot stand here.
  TText EntityValue() {
    const char32_t quote = OpenQuote();
    TText value;
    while (true) {
      if (P_ >= End()) Expected(Narrow(TText(1, quote)));
      const char32_t c = Peek();
      if (c == quote) break;
      if (c == '%') Unexpected(u"%");
      if (c != '&') {
        value += c;
        ++P_;
      } else if (Peek(1) == '#') {
        value += CharReference();
      } else {
        const size_t from = P_++;
        Name();
        Expect(U";");
        value.append(*S_, from, P_ - from);
      }
    }
    ++P_;
    return value;
  }

  void NotationDecl() {
    P_ += 10;
    RequireSpace();
    Name();
    RequireSpace();
    if (At(U"SYSTEM")) {
      ExternalId();
    } else {
      Expect(U"PUBLIC");
      RequireSpace();
      PubidLiteral();
      const bool space = SkipSpace();
      if (Peek() == '"' || Peek() == '\'') {
        if (!space) Fail(LoadResString(res::SXmlStrictSpace));
        SystemLiteral();
      }
    }
    SkipSpace();
    Expect(U">");
  }

  // --- References ---------------------------------------------------------------------

  // "&#...;" at P_: the character, which must be one.
  char32_t CharReference() {
    const size_t start = P_;
    P_ += 2;
    const bool hex = Take(U"x");
    const size_t from = P_;
    uint32_t value = 0;
    while (P_ < End() && Peek() != ';') {
      const char32_t c = Peek();
      uint32_t digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (hex && c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (hex && c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        Expected(u";");
      }
      value = std::min<uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
      ++P_;
    }
    if (P_ == from) Fail(LoadResString(res::SXmlStrictName));
    Expect(U";");
    if (!IsChar(value)) FailFrom(start, Format(LoadResString(res::SXmlStrictChar), {Hex(value)}));
    return value;
  }

  bool MustBeDeclared() const { return Standalone_ || (!ExternalSubset_ && !ParameterReferences_); }

  // "&name;" at P_ (not a character reference): the general entity it names, or nil for
  // a predefined or an undeclared one that may be declared where it is not read.
  const TEntity* EntityReference(TText& Name_) {
    RefAt_ = P_++;
    Name_ = Name();
    Expect(U";");
    const auto found = Generals_.find(Name_);
    if (found != Generals_.end()) {
      if (found->second.Unparsed)
        FailFrom(RefAt_, Format(LoadResString(res::SXmlStrictUnparsed), {Narrow(Name_)}));
      return &found->second;
    }
    static const std::u32string_view kPredefined[] = {U"lt", U"gt", U"amp", U"apos", U"quot"};
    if (std::find(std::begin(kPredefined), std::end(kPredefined), Name_) != std::end(kPredefined))
      return nullptr;
    if (MustBeDeclared())
      FailFrom(RefAt_, Format(LoadResString(res::SXmlStrictUndeclared), {Narrow(Name_)}));
    return nullptr;
  }

  // Reads Entity's replacement text with Read in place of the rest; refuses recursion.
  template <class TRead>
  void Expand(const TEntity& Entity, const TText& Name_, TRead Read) {
    if (S_ == &Doc_) Anchor_ = RefAt_;
    if (std::find(Open_.begin(), Open_.end(), &Entity) != Open_.end())
      FailFrom(RefAt_, Format(LoadResString(res::SXmlEntityRecursion), {Narrow(Name_)}));
    if (Open_.size() >= static_cast<size_t>(kMaxEntityDepth))
      Fail(Format(LoadResString(res::SXmlEntityDepth), {kMaxEntityDepth}));
    Expanded_ += static_cast<int64_t>(Entity.Value.size());
    if (Expanded_ > Limit_) Fail(Format(LoadResString(res::SXmlExpansionLimit), {Limit_}));
    const TText* savedText = S_;
    const size_t savedPos = P_;
    Open_.push_back(&Entity);
    S_ = &Entity.Value;
    P_ = 0;
    Read();
    S_ = savedText;
    P_ = savedPos;
    Open_.pop_back();
  }

  // --- Elements -----------------------------------------------------------------------

  // An attribute value: no "<", and references to internal entities whose text has none.
  void AttValue() {
    const char32_t quote = OpenQuote();
    while (true) {
      if (P_ >= End()) Expected(Narrow(TText(1, quote)));
      if (Peek() == quote) break;
      AttValueCharacter();
    }
    ++P_;
  }

  void AttValueCharacter() {
    const char32_t c = Peek();
    if (c == '<') Unexpected(u"<");
    if (c != '&') {
      ++P_;
    } else if (Peek(1) == '#') {
      CharReference();
    } else {
      TText name;
      const TEntity* entity = EntityReference(name);
      if (entity == nullptr) return;
      if (entity->External)
        FailFrom(RefAt_, Format(LoadResString(res::SXmlStrictExternal), {Narrow(name)}));
      Expand(*entity, name, [this] {
        while (P_ < End()) AttValueCharacter();
      });
    }
  }

  // "<name attributes" up to ">" or "/>"; true for an element with content.
  bool StartTag(TText& Name_) {
    ++P_;
    Name_ = Name();
    Attributes_.clear();
    while (true) {
      const bool space = SkipSpace();
      if (Take(U">")) return true;
      if (Take(U"/>")) return false;
      if (!space) {
        if (P_ >= End()) Fail(LoadResString(res::SXmlOpenTag));
        Fail(LoadResString(res::SXmlStrictSpace));
      }
      const TText attribute = Name();
      Eq();
      AttValue();
      if (!Attributes_.insert(attribute).second)
        Fail(Format(u"Element already contains %s attribute", {Narrow(attribute)}));
    }
  }

  // Content: in the document, the root element from its start tag to its end tag; in an
  // entity's text, all of it, whose elements must end there too.
  void Content(bool InEntity) {
    std::vector<TText> open;
    if (!InEntity) {
      TText name;
      if (!StartTag(name)) return;
      open.push_back(std::move(name));
    }
    while (true) {
      if (P_ >= End()) {
        if (InEntity && open.empty()) return;
        if (open.empty()) Fail(LoadResString(res::SXmlOpenTag));
        Fail(Format(LoadResString(res::SXmlOpenElement), {Narrow(open.back())}));
      }
      const char32_t c = Peek();
      if (c == '&') {
        ContentReference();
      } else if (c != '<') {
        CharData();
      } else if (At(U"</")) {
        if (open.empty()) Unexpected(u"</");
        P_ += 2;
        const TText name = Name();
        SkipSpace();
        Expect(U">");
        if (name != open.back())
          Fail(Format(LoadResString(res::SXmlEndTagMismatch), {Narrow(name), Narrow(open.back())}));
        open.pop_back();
        if (!InEntity && open.empty()) return;
      } else if (At(U"<!--")) {
        Comment();
      } else if (At(U"<![CDATA[")) {
        const size_t end = S_->find(U"]]>", P_ + 9);
        if (end == TText::npos) Fail(LoadResString(res::SXmlOpenCData));
        P_ = end + 3;
      } else if (At(U"<?")) {
        ProcessingInstruction();
      } else if (IsNameStart(Peek(1))) {
        TText name;
        if (StartTag(name)) {
          if (open.size() >= static_cast<size_t>(kMaxXmlDepth))
            Fail(Format(LoadResString(res::SXmlTooDeep), {kMaxXmlDepth}));
          open.push_back(std::move(name));
        }
      } else {
        Unexpected(u"<");
      }
    }
  }

  void CharData() {
    while (P_ < End() && Peek() != '<' && Peek() != '&') {
      if (At(U"]]>")) Unexpected(u"]]>");
      ++P_;
    }
  }

  void ContentReference() {
    if (Peek(1) == '#') {
      CharReference();
      return;
    }
    TText name;
    const TEntity* entity = EntityReference(name);
    // An external entity is not read: its content is its own document's business.
    if (entity == nullptr || entity->External) return;
    Expand(*entity, name, [this] { Content(true); });
  }

  std::string_view Bytes_;
  TText Doc_;
  bool Wide_ = false;
  // The text being read (the document or an entity's) and the position in it.
  const TText* S_ = nullptr;
  size_t P_ = 0;
  // Where in the document the entity being read was referred to; where the last reference
  // began in the text being read.
  size_t Anchor_ = 0;
  size_t RefAt_ = 0;
  std::vector<const TEntity*> Open_;
  int64_t Expanded_ = 0;
  int64_t Limit_ = 0;
  bool Standalone_ = false;
  bool ExternalSubset_ = false;
  bool ParameterReferences_ = false;
  std::map<TText, TEntity> Generals_;
  std::map<TText, TEntity> Parameters_;
  std::unordered_set<TText> Attributes_;
};

}  // namespace

void CheckXmlWellFormed(std::string_view Bytes) {
  TStrictChecker(Bytes).Run();
}

}  // namespace vx
