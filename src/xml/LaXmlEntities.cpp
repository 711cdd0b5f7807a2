#include "xml/LaXmlEntities.h"

#include <algorithm>
#include <vector>

#include "foundation/LaString.h"
#include "localization/LaTextFile.h"
#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "xml/LaXmlFile.h"

namespace vx {

namespace {

using W = TLaWideString;

bool StartsWith(std::u16string_view S, size_t Pos, std::u16string_view Prefix) {
  return S.size() - std::min(S.size(), Pos) >= Prefix.size() &&
         S.compare(Pos, Prefix.size(), Prefix) == 0;
}

size_t SkipWhiteSpace(std::u16string_view S, size_t Pos) {
  while (Pos < S.size() && W::IsWhiteSpace(S[Pos])) ++Pos;
  return Pos;
}

// A quoted literal at Pos: its text, ending at the next quote of the same kind. Pos moves
// past the closing quote (or to the end). A missing opening quote gives the empty text.
std::u16string QuotedLiteral(std::u16string_view S, size_t& Pos) {
  if (Pos >= S.size() || (S[Pos] != u'"' && S[Pos] != u'\'')) return u"";
  const char16_t quote = S[Pos++];
  size_t end = S.find(quote, Pos);
  if (end == std::u16string_view::npos) end = S.size();
  std::u16string literal(S.substr(Pos, end - Pos));
  Pos = std::min(S.size(), end + 1);
  return literal;
}

[[noreturn]] void InvalidNumber(std::u16string_view Text) {
  throw EConvertError(Format(u"'%s' is not a valid integer value", {std::u16string(Text)}));
}

// The code point of a numeric reference's digits; anything that is no character (U+0000,
// a surrogate, beyond U+10FFFF) is refused like a malformed number.
uint32_t ParseCharRef(std::u16string_view Digits, bool Hex, std::u16string_view Ref) {
  if (Digits.empty()) InvalidNumber(Ref);
  uint32_t value = 0;
  for (char16_t c : Digits) {
    uint32_t d;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (Hex && c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else if (Hex && c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    else
      InvalidNumber(Ref);
    value = value * (Hex ? 16 : 10) + d;
    if (value > 0x10FFFF) InvalidNumber(Ref);
  }
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) InvalidNumber(Ref);
  return value;
}

void AppendCodePoint(std::u16string& Out, uint32_t Cp) {
  if (Cp >= 0x10000) {
    Cp -= 0x10000;
    Out += static_cast<char16_t>(0xD800 + (Cp >> 10));
    Out += static_cast<char16_t>(0xDC00 + (Cp & 0x3FF));
  } else {
    Out += static_cast<char16_t>(Cp);
  }
}

bool IsNameStart(char16_t C) {
  return C == u'_' || W::IsLetter(C);
}
bool IsNameChar(char16_t C) {
  return W::IsLetterOrDigit(C) || C == u'-' || C == u'.' || C == u':' || C == u'_';
}

// The length of a well-formed reference name at Pos followed by ";", or 0.
size_t ReferenceNameLength(std::u16string_view S, size_t Pos) {
  if (Pos >= S.size() || !IsNameStart(S[Pos])) return 0;
  size_t end = Pos + 1;
  while (end < S.size() && IsNameChar(S[end])) ++end;
  return end < S.size() && S[end] == u';' ? end - Pos : 0;
}

bool IsSeparator(char16_t C) {
  return C == u'/' || C == u'\\';
}

#ifdef _WIN32
constexpr char16_t kNativeSeparator = u'\\';
bool SamePathPart(std::u16string_view A, std::u16string_view B) {
  return SameText(A, B);
}
#else
constexpr char16_t kNativeSeparator = u'/';
bool SamePathPart(std::u16string_view A, std::u16string_view B) {
  return A == B;
}
#endif

// A path split into its root ("/", "//host", "C:") and folders with "." and ".." resolved.
// False for what is no plain file path: a ".." above the root, a stream or device name.
bool SplitPath(std::u16string_view Path, std::u16string& Root, std::vector<std::u16string>& Parts) {
  size_t pos = 0;
  Root.clear();
  Parts.clear();
  if (Path.size() >= 2 && Path[1] == u':') {
    Root = std::u16string(Path.substr(0, 2));
    pos = 2;
  }
  if (pos == 0 && Path.size() >= 2 && IsSeparator(Path[0]) && IsSeparator(Path[1])) {
    // A share: its server is part of the root.
    size_t end = 2;
    while (end < Path.size() && !IsSeparator(Path[end])) ++end;
    Root = u"//" + std::u16string(Path.substr(2, end - 2));
    pos = end;
  } else if (pos < Path.size() && IsSeparator(Path[pos])) {
    Root += u'/';
  }
  while (pos < Path.size()) {
    while (pos < Path.size() && IsSeparator(Path[pos])) ++pos;
    size_t end = pos;
    while (end < Path.size() && !IsSeparator(Path[end])) ++end;
    const std::u16string_view part = Path.substr(pos, end - pos);
    pos = end;
    if (part.empty() || part == u".") continue;
    if (part.find(u':') != std::u16string_view::npos) return false;
    if (part == u"..") {
      if (Parts.empty()) return false;
      Parts.pop_back();
      continue;
    }
    Parts.emplace_back(part);
  }
  return true;
}

TLaXmlUrlFetcher& UrlFetcher() {
  static TLaXmlUrlFetcher fetcher;
  return fetcher;
}

}  // namespace

int XmlSpecialIndex(char16_t C) {
  switch (C) {
    case u'&':
      return scAmp;
    case u'\'':
      return scApos;
    case u'"':
      return scQuot;
    case u'>':
      return scGt;
    case u'<':
      return scLt;
    default:
      return -1;
  }
}

TLaXmlCharStyle ResolveCharStyle(TLaXmlCharStyleSet Forms) {
  if (Forms.Contains(csNamed)) return csNamed;
  if (Forms.Contains(csHex)) return csHex;
  if (Forms.Contains(csDecimal)) return csDecimal;
  return csPlain;
}

TLaXmlCharStyles ResolveCharForms(const TLaXmlCharForms& Forms, const TLaXmlCharStyles& Defaults) {
  TLaXmlCharStyles styles = Defaults;
  for (int i = 0; i < kXmlSpecialCount; ++i)
    if (!Forms[i].Empty()) styles[i] = ResolveCharStyle(Forms[i]);
  return styles;
}

EXmlException::EXmlException(std::u16string Message, std::u16string Detail, std::u16string LineText,
                             int Line, int Column)
    : Exception(std::move(Message)),
      Detail(std::move(Detail)),
      LineText(std::move(LineText)),
      Line(Line),
      Column(Column) {}

EXmlException::EXmlException(std::u16string Detail) : Exception(Detail), Detail(Detail) {}

std::u16string XmlExtractDir(std::u16string_view Path) {
  size_t i = Path.size();
  while (i > 0 && !IsSeparator(Path[i - 1])) --i;
  // A bare name is in the current folder.
  if (i == 0) return Path.empty() ? u"" : u".";
  // Keep the separator of a root ("/", "C:\").
  if (i == 1 || (i == 3 && Path[1] == u':')) return std::u16string(Path.substr(0, i));
  return std::u16string(Path.substr(0, i - 1));
}

std::u16string XmlExtractName(std::u16string_view Path) {
  size_t i = Path.size();
  while (i > 0 && !IsSeparator(Path[i - 1])) --i;
  return std::u16string(Path.substr(i));
}

std::u16string XmlAbsolutePath(std::u16string_view Path, std::u16string_view Base) {
  const bool absolute =
      (!Path.empty() && IsSeparator(Path[0])) || (Path.size() >= 2 && Path[1] == u':');
  if (absolute || Base.empty()) return std::u16string(Path);
  std::u16string result(Base);
  if (!IsSeparator(result.back())) {
    char16_t separator = kNativeSeparator;
    for (char16_t c : Base)
      if (IsSeparator(c)) separator = c;
    result += separator;
  }
  return result + std::u16string(Path);
}

// ---------------------------------------------------------------------------------------

VX_LA_REGISTER(TLaXmlEntity);

void TLaXmlEntity::Assign(const TPersistent* Source) {
  const TLaXmlEntity& source = LaCast<TLaXmlEntity>(Source);
  inherited::Assign(Source);
  Kind = source.Kind;
  Name = source.Name;
  Used = source.Used;
  Value = source.Value;
}

bool TLaXmlEntity::Equals(const TObject* Other) const {
  if (!inherited::Equals(Other)) return false;
  const TLaXmlEntity& other = LaCast<TLaXmlEntity>(Other);
  return Kind == other.Kind && Name == other.Name && Used == other.Used && Value == other.Value;
}

int TLaXmlEntity::Compare(const TLaObject* Key) const {
  const int c = Name.compare(LaCast<TLaXmlEntity>(Key).Name);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------

VX_LA_REGISTER(TLaXmlEntities);

bool TLaXmlEntities::StrictEntities = false;

TLaXmlEntities::TLaXmlEntities() {
  for (int i = 0; i < kXmlSpecialCount; ++i)
    AddEntity(ekPredefined, kXmlSpecialNames[i], std::u16string(1, kXmlSpecialChars[i]));
}

void TLaXmlEntities::Add(std::unique_ptr<TLaXmlEntity> Entity) {
  List().Add(std::move(Entity));
  Sorted_ = false;
}

TLaXmlEntity* TLaXmlEntities::AddEntity(TLaXmlEntityKind Kind, std::u16string Name,
                                        std::u16string Value) {
  auto entity = std::make_unique<TLaXmlEntity>(Kind, std::move(Name), std::move(Value));
  TLaXmlEntity* raw = entity.get();
  Add(std::move(entity));
  return raw;
}

TLaXmlEntity* TLaXmlEntities::Entities(int Index) const {
  return static_cast<TLaXmlEntity*>(List().Items(Index));
}

TLaXmlEntity* TLaXmlEntities::FindEntity(const std::u16string& Name) {
  if (!Sorted()) Sort();
  TLaXmlEntity key(ekPredefined, Name, u"");
  return static_cast<TLaXmlEntity*>(Find(&key));
}

TLaXmlEntity* TLaXmlEntities::FindParameterEntity(std::u16string_view Name) const {
  for (TObject* item : ParameterEntities) {
    auto* entity = static_cast<TLaXmlEntity*>(item);
    if (entity->Name == Name) return entity;
  }
  return nullptr;
}

void TLaXmlEntities::Record(int Char, TLaXmlCharStyle Form) {
  LastForms[Char].Include(Form);
  SeenForms[Char].Include(Form);
  Styles[Char] = ResolveCharStyle(SeenForms[Char]);
}

void TLaXmlEntities::CountExpansion(size_t Length) {
  Expanded_ += static_cast<int64_t>(Length);
  if (Expanded_ > ExpansionLimit)
    throw EXmlException(Format(LoadResString(res::SXmlExpansionLimit), {ExpansionLimit}));
}

std::u16string TLaXmlEntities::Decode(std::u16string_view Text, TLaXmlEntityKinds Kinds) {
  LastForms = {};
  const bool predefined = Kinds.Contains(ekPredefined);
  std::u16string out;
  out.reserve(Text.size());
  const size_t n = Text.size();
  size_t i = 0;
  while (i < n) {
    // Copy the run up to the next character that needs a look.
    size_t run = i;
    while (run < n && Text[run] != u'&' &&
           !(predefined &&
             (Text[run] == u'"' || Text[run] == u'\'' || Text[run] == u'<' || Text[run] == u'>')))
      ++run;
    out.append(Text.substr(i, run - i));
    i = run;
    if (i >= n) break;
    const char16_t c = Text[i];
    if (c != u'&') {
      Record(XmlSpecialIndex(c), csPlain);
      out += c;
      ++i;
      continue;
    }
    const size_t semi = Text.find(u';', i + 1);
    if (semi == std::u16string_view::npos) {
      // A bare "&" stays as it stands: "AT&T" is text, not a reference.
      out += c;
      ++i;
      continue;
    }
    const std::u16string_view ref = Text.substr(i + 1, semi - i - 1);
    if (ref.size() >= 2 && ref[0] == u'#') {
      if (!predefined) {
        out += c;
        ++i;
        continue;
      }
      const bool hex = ref[1] == u'x';
      const uint32_t cp = ParseCharRef(ref.substr(hex ? 2 : 1), hex, ref);
      const int special = cp < 0x80 ? XmlSpecialIndex(static_cast<char16_t>(cp)) : -1;
      if (special >= 0) Record(special, hex ? csHex : csDecimal);
      AppendCodePoint(out, cp);
      i = semi + 1;
      continue;
    }
    const std::u16string name(ref);
    TLaXmlEntity* entity = FindEntity(name);
    if (entity == nullptr) {
      if (StrictEntities) throw Exception(Format(LoadResString(res::SXmlUnknownEntity), {name}));
      out.append(Text.substr(i, semi + 1 - i));
      i = semi + 1;
      continue;
    }
    if (!Kinds.Contains(entity->Kind)) {
      out += c;
      ++i;
      continue;
    }
    if (!entity->Value.empty()) {
      entity->Used = true;
      if (entity->Kind == ekPredefined) {
        if (entity->Value.size() == 1) {
          const int special = XmlSpecialIndex(entity->Value[0]);
          if (special >= 0) Record(special, csNamed);
        }
      } else {
        CountExpansion(entity->Value.size());
      }
      out += entity->Value;
    }
    i = semi + 1;
  }
  // References leave room unused, and a tree keeps many decoded texts.
  if (out.capacity() - out.size() > 16) out.shrink_to_fit();
  return out;
}

std::u16string TLaXmlEntities::Encode(std::u16string_view Text, TLaXmlEntityKinds Kinds,
                                      TLaXmlCharRefMode Mode) const {
  return Encode(Text, Kinds, Mode, Styles);
}

std::u16string TLaXmlEntities::Encode(std::u16string_view Text, TLaXmlEntityKinds Kinds,
                                      TLaXmlCharRefMode Mode,
                                      const TLaXmlCharStyles& WithStyles) const {
  bool control = false, special = false;
  for (char16_t c : Text) {
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
      control = true;
    else if (c == 0xA0 || XmlSpecialIndex(c) >= 0)
      special = true;
  }
  if (!control) {
    if (Kinds.Empty()) return std::u16string(Text);
    if (Mode != crAboveAscii && !special) return std::u16string(Text);
  }
  std::u16string out;
  out.reserve(Text.size() + Text.size() / 8);
  const auto writeStyled = [&](int index) {
    switch (WithStyles[index]) {
      case csPlain:
        out += kXmlSpecialChars[index];
        break;
      case csNamed:
        out += u'&';
        out += kXmlSpecialNames[index];
        out += u';';
        break;
      case csDecimal:
        out += u"&#" + IntToStr(kXmlSpecialChars[index]) + u";";
        break;
      case csHex:
        out += u"&#x" + IntToHex(kXmlSpecialChars[index], 2) + u";";
        break;
    }
  };
  for (size_t i = 0; i < Text.size(); ++i) {
    const char16_t c = Text[i];
    const int index = XmlSpecialIndex(c);
    if (c == u'&') {
      const size_t length = ReferenceNameLength(Text, i + 1);
      if (length > 0) {
        // A reference to an entity this write does not expand must survive as written.
        const TLaXmlEntity* entity = const_cast<TLaXmlEntities*>(this)->FindEntity(
            std::u16string(Text.substr(i + 1, length)));
        out += entity == nullptr || Kinds.Contains(entity->Kind) ? u"&amp;" : u"&";
      } else {
        writeStyled(index);
      }
    } else if (index >= 0) {
      writeStyled(index);
    } else if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
      // Not representable in XML 1.0: dropped.
    } else if (Mode == crAboveAscii && c > 0x80) {
      // One reference per character: a pair of surrogates is one code point, and a
      // reference to either half alone would not read back.
      uint32_t cp = c;
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 &&
          Text[i + 1] <= 0xDFFF) {
        cp = 0x10000 + ((c - 0xD800u) << 10) + (Text[i + 1] - 0xDC00u);
        ++i;
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        // A lone half is no character: it stays as it is, as without references.
        out += c;
        continue;
      }
      out += u"&#" + IntToStr(static_cast<int64_t>(cp)) + u";";
    } else if (Mode == crNoBreakSpace && c == 0xA0) {
      out += u"&#" + IntToStr(c) + u";";
    } else {
      out += c;
    }
  }
  return out;
}

bool TLaXmlEntities::IsUrl(std::u16string_view S) {
  return S.size() >= 7 && SameText(S.substr(0, 7), u"http://");
}

bool TLaXmlEntities::MayLoad(const std::u16string& Location) const {
  if (AllowExternal) return true;
  if (IsUrl(Location) || DocumentLocation.empty()) return false;
  // First the text alone, which touches nothing: a share, another drive or a path outside
  // the folder is refused before the system is asked about it.
  std::u16string root, baseRoot;
  std::vector<std::u16string> parts, baseParts;
  if (!SplitPath(Location, root, parts) || !SplitPath(DocumentLocation, baseRoot, baseParts))
    return false;
  if (!SamePathPart(root, baseRoot) || parts.size() != baseParts.size() + 1) return false;
  for (size_t i = 0; i < baseParts.size(); ++i)
    if (!SamePathPart(parts[i], baseParts[i])) return false;
  // Then where the file really is: a link beside the document may lead anywhere. A file
  // that is not there yet counts as in the folder its path names (reading it then fails
  // as a missing file).
  const std::u16string folder = RealPath(DocumentLocation);
  if (folder.empty()) return false;
  std::u16string file = RealPath(Location);
  if (file.empty()) {
    if (FileExists(Location) || DirectoryExists(Location)) return false;
    const std::u16string parent = RealPath(XmlExtractDir(Location));
    return !parent.empty() && SamePathPart(parent, folder);
  }
  return SamePathPart(XmlExtractDir(file), folder);
}

std::u16string TLaXmlEntities::ReadExternal(const std::u16string& Location) {
  // Each file once per document; each use of its text counts against the bound, as
  // internal expansion does, so a document that names itself many times stays bounded.
  auto found = Loaded_.find(Location);
  if (found == Loaded_.end()) found = Loaded_.emplace(Location, ReadInclude(Location)).first;
  CountExpansion(found->second.size());
  return found->second;
}

std::u16string TLaXmlEntities::ExternalValue(const std::u16string& Literal) {
  const std::u16string location = IsUrl(Literal) ? Literal : XmlAbsolutePath(Literal, BaseLocation);
  return MayLoad(location) ? ReadExternal(location) : std::u16string();
}

void TLaXmlEntities::ParseDeclarations(const std::u16string& Text) {
  ParseDeclarationsAt(Text, 0);
}

void TLaXmlEntities::ParseDeclarationsAt(const std::u16string& Text, int Depth) {
  if (Depth > kMaxEntityDepth)
    throw EXmlException(Format(LoadResString(res::SXmlEntityDepth), {kMaxEntityDepth}));
  const std::u16string_view s = Text;
  const size_t n = s.size();
  size_t pos = 0;
  const auto skipPast = [&](std::u16string_view End, size_t From) {
    const size_t end = s.find(End, From);
    pos = end == std::u16string_view::npos ? n : end + End.size();
  };
  while (pos < n) {
    if (StartsWith(s, pos, u"<!ENTITY")) {
      pos = SkipWhiteSpace(s, pos + 8);
      bool parameter = false;
      if (pos < n && s[pos] == u'%') {
        parameter = true;
        pos = SkipWhiteSpace(s, pos + 1);
      }
      const size_t nameStart = pos;
      while (pos < n && !W::IsWhiteSpace(s[pos])) ++pos;
      std::u16string name(s.substr(nameStart, pos - nameStart));
      pos = SkipWhiteSpace(s, pos);
      auto entity = std::make_unique<TLaXmlEntity>();
      entity->Name = std::move(name);
      if (StartsWith(s, pos, u"SYSTEM") || StartsWith(s, pos, u"PUBLIC")) {
        const bool isPublic = s[pos] == u'P';
        pos = SkipWhiteSpace(s, pos + 6);
        if (isPublic) {
          QuotedLiteral(s, pos);
          pos = SkipWhiteSpace(s, pos);
        }
        entity->Kind = ekExternal;
        entity->Value = ExternalValue(QuotedLiteral(s, pos));
      } else {
        entity->Kind = ekInternal;
        entity->Value = Decode(QuotedLiteral(s, pos), {ekPredefined, ekInternal});
      }
      skipPast(u">", pos);
      if (parameter)
        ParameterEntities.Add(std::move(entity));
      else
        Add(std::move(entity));
    } else if (StartsWith(s, pos, u"<!--")) {
      skipPast(u"-->", pos + 4);
    } else if (StartsWith(s, pos, u"<!")) {
      skipPast(u">", pos + 2);
    } else if (s[pos] == u'%' && s.find(u';', pos + 1) != std::u16string_view::npos) {
      const size_t semi = s.find(u';', pos + 1);
      const std::u16string_view name = s.substr(pos + 1, semi - pos - 1);
      pos = semi + 1;
      if (const TLaXmlEntity* entity = FindParameterEntity(name)) {
        CountExpansion(entity->Value.size());
        // The value is read as a whole before the rest; a declaration does not run across
        // the end of a parameter entity.
        const std::u16string value = entity->Value;
        ParseDeclarationsAt(value, Depth + 1);
      }
    } else {
      ++pos;
    }
  }
}

void TLaXmlEntities::LoadExternal(const std::u16string& Location) {
  BaseLocation =
      IsUrl(Location) ? Location.substr(0, Location.rfind(u'/')) : XmlExtractDir(Location);
  ParseDeclarations(ReadExternal(Location));
}

TLaXmlUrlFetcher TLaXmlEntities::SetUrlFetcher(TLaXmlUrlFetcher Fetcher) {
  std::swap(UrlFetcher(), Fetcher);
  return Fetcher;
}

std::u16string TLaXmlEntities::ReadInclude(const std::u16string& Location) {
  if (Location.empty()) return u"";
  if (IsUrl(Location)) {
    const TLaXmlUrlFetcher& fetcher = UrlFetcher();
    if (!fetcher) return u"";
    try {
      return fetcher(Location);
    } catch (const Exception&) {
      return u"";
    }
  }
  if (!FileExists(Location) || DirectoryExists(Location)) {
    const std::u16string name = XmlExtractName(Location);
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos && SameText(name.substr(dot), u".dtd"))
      throw Exception(Format(LoadResString(res::SXmlIncludeMissing), {Location}));
    return u"";
  }
  if (TLaXmlFile::IsXmlFile(Location, false)) {
    TLaXmlFile reader;
    reader.DeclarationOnly = true;
    // Its nodes are thrown away: nothing it names is worth loading.
    reader.SkipExternalDtd = true;
    reader.TrustDocumentFolder = false;
    reader.LoadFromFile(Location);
    std::u16string text;
    TLaTextFile& file = reader.TextFile();
    while (!file.Eof()) text += file.ReadLine();
    return text;
  }
  TLaTextFile file(Location);
  std::u16string text;
  bool first = true;
  while (!file.Eof()) {
    if (!first) text += u"\r\n";
    text += file.ReadLine();
    first = false;
  }
  return text;
}

}  // namespace vx
