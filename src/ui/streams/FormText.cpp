#include "ui/streams/FormText.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "rtl/SysUtils.h"

namespace vx {

namespace {

bool IsIdentStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsIdentChar(char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9');
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

class TParser {
 public:
  TParser(std::string_view Text, const std::string& Where) : Text_(Text), Where_(Where) {}

  [[noreturn]] void Fail(const std::string& What) const {
    throw EFormTextError(FromUtf8(Where_ + ":" + std::to_string(Line_) + ": " + What));
  }

  // Skips blanks, line ends and comments: // or a # not followed by a digit (#13 is a
  // character code), to the end of the line.
  void Skip() {
    while (Pos_ < Text_.size()) {
      const char c = Text_[Pos_];
      if (c == '\n') {
        ++Line_;
        ++Pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++Pos_;
      } else if ((c == '/' && Pos_ + 1 < Text_.size() && Text_[Pos_ + 1] == '/') ||
                 (c == '#' &&
                  (Pos_ + 1 >= Text_.size() || Text_[Pos_ + 1] < '0' || Text_[Pos_ + 1] > '9'))) {
        while (Pos_ < Text_.size() && Text_[Pos_] != '\n') ++Pos_;
      } else {
        break;
      }
    }
  }
  bool AtEnd() {
    Skip();
    return Pos_ >= Text_.size();
  }
  char Peek() {
    Skip();
    return Pos_ < Text_.size() ? Text_[Pos_] : '\0';
  }
  void Expect(char c) {
    if (Peek() != c) Fail(std::string("expected '") + c + "'");
    ++Pos_;
  }
  bool Accept(char c) {
    if (Peek() != c) return false;
    ++Pos_;
    return true;
  }
  // An identifier, dotted when Dotted (property paths, references to other forms).
  std::string Ident(bool Dotted) {
    Skip();
    if (Pos_ >= Text_.size() || !IsIdentStart(Text_[Pos_])) Fail("expected a name");
    const size_t start = Pos_;
    while (Pos_ < Text_.size() &&
           (IsIdentChar(Text_[Pos_]) || (Dotted && Text_[Pos_] == '.' && Pos_ + 1 < Text_.size() &&
                                         IsIdentStart(Text_[Pos_ + 1]))))
      ++Pos_;
    return std::string(Text_.substr(start, Pos_ - start));
  }
  bool PeekKeyword(std::string_view Word) {
    Skip();
    if (Text_.substr(Pos_, Word.size()).size() != Word.size() ||
        !EqualsNoCase(Text_.substr(Pos_, Word.size()), Word))
      return false;
    const size_t after = Pos_ + Word.size();
    return after >= Text_.size() || !IsIdentChar(Text_[after]);
  }
  void Keyword(std::string_view Word) {
    if (!PeekKeyword(Word)) Fail("expected '" + std::string(Word) + "'");
    Pos_ += Word.size();
  }

  TFormObject Object(int Depth);
  TFormValue Value(int Depth);
  TFormValue GraphicFile(const std::string& ClassName);
  void Property(std::vector<TFormProperty>& Out, int Depth) {
    TFormProperty p;
    p.Path = Ident(true);
    Expect('=');
    p.Value = Value(Depth + 1);
    Out.push_back(std::move(p));
  }
  int Line() const { return Line_; }

 private:
  TFormValue Number();
  TFormValue String();
  int64_t IntegerInBrackets() {
    Expect('[');
    TFormValue v = Number();
    if (!v.IsInteger()) Fail("expected an integer");
    Expect(']');
    return v.Int;
  }
  static void CheckDepth(const TParser& p, int Depth) {
    if (Depth > kMaxFormNesting) p.Fail("nested too deeply");
  }

  std::string_view Text_;
  std::string Where_;
  size_t Pos_ = 0;
  int Line_ = 1;
};

TFormObject TParser::Object(int Depth) {
  CheckDepth(*this, Depth);
  TFormObject r;
  if (PeekKeyword("inherited")) {
    Keyword("inherited");
    r.Flags = ffInherited;
  } else if (PeekKeyword("inline")) {
    Keyword("inline");
    r.Flags = ffInline;
  } else {
    Keyword("object");
  }
  if (Peek() != ':') r.Name = Ident(false);
  Expect(':');
  r.ClassName = Ident(false);
  if (Peek() == '[') {
    r.Flags |= ffChildPos;
    r.ChildPos = TFormValue::Integer(IntegerInBrackets());
  }
  r.HasPrefix = r.Flags != 0;
  while (!PeekKeyword("end")) {
    if (AtEnd()) Fail("missing 'end'");
    if (PeekKeyword("object") || PeekKeyword("inherited") || PeekKeyword("inline"))
      r.Children.push_back(Object(Depth + 1));
    else if (!r.Children.empty())
      Fail("properties come before the nested objects");
    else
      Property(r.Properties, Depth);
  }
  Keyword("end");
  return r;
}

TFormValue TParser::Number() {
  Skip();
  const size_t start = Pos_;
  if (Pos_ < Text_.size() && (Text_[Pos_] == '-' || Text_[Pos_] == '+')) ++Pos_;
  if (Pos_ < Text_.size() && Text_[Pos_] == '$') {
    ++Pos_;
    const size_t digits = Pos_;
    while (Pos_ < Text_.size() && std::isxdigit(static_cast<unsigned char>(Text_[Pos_]))) ++Pos_;
    if (Pos_ == digits || Pos_ - digits > 16) Fail("bad hexadecimal number");
    uint64_t v = std::stoull(std::string(Text_.substr(digits, Pos_ - digits)), nullptr, 16);
    // Up to eight digits is a 32-bit pattern ($80000000 is negative, as colours are).
    const int64_t value = Pos_ - digits <= 8 ? static_cast<int32_t>(static_cast<uint32_t>(v))
                                             : static_cast<int64_t>(v);
    if (Text_[start] != '-') return TFormValue::Integer(value);
    // The smallest 64-bit number has no opposite.
    if (value == std::numeric_limits<int64_t>::min()) Fail("hexadecimal number out of range");
    return TFormValue::Integer(-value);
  }
  bool isFloat = false;
  while (Pos_ < Text_.size()) {
    const char c = Text_[Pos_];
    if (c >= '0' && c <= '9') {
      ++Pos_;
    } else if (c == '.' || c == 'e' || c == 'E') {
      isFloat = true;
      ++Pos_;
      if ((c == 'e' || c == 'E') && Pos_ < Text_.size() &&
          (Text_[Pos_] == '-' || Text_[Pos_] == '+'))
        ++Pos_;
    } else {
      break;
    }
  }
  const std::string text(Text_.substr(start, Pos_ - start));
  char suffix = 0;
  if (Pos_ < Text_.size() && std::strchr("scdr", Text_[Pos_]) && Text_[Pos_] != '\0') {
    suffix = Text_[Pos_++];
    isFloat = true;
  }
  if (Pos_ < Text_.size() && IsIdentChar(Text_[Pos_])) Fail("bad number");
  try {
    if (!isFloat) return TFormValue::Integer(std::stoll(text));
    const double d = std::stod(text);
    TFormValue v;
    switch (suffix) {
      case 's': {
        v.Type = vaSingle;
        const float f = static_cast<float>(d);
        v.Bytes.assign(reinterpret_cast<const char*>(&f), 4);
        return v;
      }
      case 'c':
        v.Type = vaCurrency;
        v.Int = std::llround(d * 10000.0);
        return v;
      case 'd':
      case 'r':
        v.Type = suffix == 'd' ? vaDate : vaDouble;
        v.Bytes.assign(reinterpret_cast<const char*>(&d), 8);
        return v;
      default:
        return TFormValue::Extended(d);
    }
  } catch (const std::logic_error&) {
    Fail("bad number '" + text + "'");
  }
}

TFormValue TParser::String() {
  std::u16string text;
  do {
    Skip();
    bool any = false;
    while (Pos_ < Text_.size() && (Text_[Pos_] == '\'' || Text_[Pos_] == '#')) {
      any = true;
      if (Text_[Pos_] == '#') {
        ++Pos_;
        const size_t start = Pos_;
        while (Pos_ < Text_.size() && Text_[Pos_] >= '0' && Text_[Pos_] <= '9') ++Pos_;
        if (Pos_ == start || Pos_ - start > 5) Fail("bad character code");
        const unsigned long code = std::stoul(std::string(Text_.substr(start, Pos_ - start)));
        if (code > 0xFFFF) Fail("bad character code");
        text += static_cast<char16_t>(code);
      } else {
        ++Pos_;
        std::string utf8;
        for (;;) {
          if (Pos_ >= Text_.size() || Text_[Pos_] == '\n') Fail("unterminated string");
          if (Text_[Pos_] == '\'') {
            if (Pos_ + 1 < Text_.size() && Text_[Pos_ + 1] == '\'') {
              utf8 += '\'';
              Pos_ += 2;
              continue;
            }
            ++Pos_;
            break;
          }
          utf8 += Text_[Pos_++];
        }
        text += FromUtf8(utf8);
      }
    }
    if (!any) Fail("expected a string");
  } while (Accept('+'));
  return TFormValue::Text(text);
}

// TBitmap('file'): the graphic's class name as a short string, then the file's bytes. A
// relative name is taken from the directory of the description.
TFormValue TParser::GraphicFile(const std::string& ClassName) {
  Expect('(');
  const std::string name = ToUtf8(String().AsText());
  Expect(')');
  std::string path = name;
  const bool absolute = !name.empty() && (name[0] == '/' || name[0] == '\\' ||
                                          (name.size() > 1 && name[1] == ':'));
  const size_t slash = Where_.find_last_of("/\\");
  if (!absolute && slash != std::string::npos) path = Where_.substr(0, slash + 1) + name;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  if (!in || !(bytes << in.rdbuf())) Fail("cannot read " + path);
  TFormValue v;
  v.Type = vaBinary;
  v.Bytes = GraphicStreamData(ClassName, bytes.str());
  return v;
}

TFormValue TParser::Value(int Depth) {
  CheckDepth(*this, Depth);
  const char c = Peek();
  TFormValue v;
  if (c == '\'' || c == '#') return String();
  if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '$') return Number();
  if (c == '[') {
    ++Pos_;
    v.Type = vaSet;
    if (!Accept(']')) {
      do v.Set.push_back(Ident(false));
      while (Accept(','));
      Expect(']');
    }
    return v;
  }
  if (c == '(') {
    ++Pos_;
    v.Type = vaList;
    while (!Accept(')')) {
      if (AtEnd()) Fail("missing ')'");
      v.List.push_back(Value(Depth + 1));
    }
    return v;
  }
  if (c == '{') {
    ++Pos_;
    v.Type = vaBinary;
    std::string hex;
    while (!Accept('}')) {
      if (AtEnd()) Fail("missing '}'");
      const char h = Text_[Pos_++];
      if (!std::isxdigit(static_cast<unsigned char>(h))) Fail("bad binary digit");
      hex += h;
    }
    if (hex.size() % 2) Fail("odd number of binary digits");
    for (size_t i = 0; i < hex.size(); i += 2)
      v.Bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return v;
  }
  if (c == '<') {
    ++Pos_;
    v.Type = vaCollection;
    while (!Accept('>')) {
      if (AtEnd()) Fail("missing '>'");
      Keyword("item");
      TFormCollectionItem item;
      if (Peek() == '[') {
        item.HasOrder = true;
        item.Order = TFormValue::Integer(IntegerInBrackets());
      }
      while (!PeekKeyword("end")) {
        if (AtEnd()) Fail("missing 'end'");
        Property(item.Properties, Depth + 1);
      }
      Keyword("end");
      v.Items.push_back(std::move(item));
    }
    return v;
  }
  const std::string ident = Ident(true);
  if (EqualsNoCase(ident, "True")) return TFormValue::Boolean(true);
  if (EqualsNoCase(ident, "False")) return TFormValue::Boolean(false);
  if (EqualsNoCase(ident, "nil")) {
    v.Type = vaNil;
    return v;
  }
  if (ident.size() > 255) Fail("identifier too long");
  if (Peek() == '(') return GraphicFile(ident);
  v.Type = vaIdent;
  v.Bytes = ident;
  return v;
}

TFormObject* FindObject(TFormObject& Record, std::string_view Name) {
  if (EqualsNoCase(Record.Name, Name)) return &Record;
  for (TFormObject& child : Record.Children)
    if (TFormObject* found = FindObject(child, Name)) return found;
  return nullptr;
}

}  // namespace

TFormObject ParseFormText(std::string_view Text, const std::string& Where) {
  TParser parser(Text, Where);
  TFormObject root = parser.Object(0);
  if (!parser.AtEnd()) parser.Fail("text after the last 'end'");
  return root;
}

TFormTranslations ParseTranslations(std::string_view Text, const std::string& Where) {
  TFormTranslations result;
  TParser parser(Text, Where);
  std::vector<TFormTranslationEntry>* section = nullptr;
  while (!parser.AtEnd()) {
    if (parser.Accept('[')) {
      const std::string name = parser.Ident(false);
      parser.Expect(']');
      section = &result[name];
      continue;
    }
    if (!section) parser.Fail("expected a [class] section first");
    TFormTranslationEntry e;
    e.Line = parser.Line();
    const std::string key = parser.Ident(true);
    const size_t dot = key.find('.');
    if (dot == std::string::npos) parser.Fail("expected Object.Property");
    e.Object = key.substr(0, dot);
    e.Path = key.substr(dot + 1);
    parser.Expect('=');
    e.Value = parser.Value(1);
    section->push_back(std::move(e));
  }
  return result;
}

void ApplyTranslation(TFormObject& Root, const TFormTranslations& Translations,
                      const std::string& ClassName, const std::string& Where) {
  auto section = Translations.find(ClassName);
  if (section == Translations.end()) return;
  for (const TFormTranslationEntry& e : section->second) {
    auto fail = [&](const std::string& what) {
      throw EFormTextError(FromUtf8(Where + ":" + std::to_string(e.Line) + ": " + what));
    };
    TFormObject* target = FindObject(Root, e.Object);
    if (!target) fail("no object " + e.Object + " in " + ClassName);
    bool found = false;
    for (TFormProperty& p : target->Properties)
      if (EqualsNoCase(p.Path, e.Path)) {
        p.Value = e.Value;
        found = true;
      }
    if (!found) fail(e.Object + " has no property " + e.Path + " in " + ClassName);
  }
}

}  // namespace vx
