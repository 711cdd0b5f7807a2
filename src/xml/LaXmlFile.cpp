#include "xml/LaXmlFile.h"

#include <algorithm>
#include <exception>

#include "foundation/LaString.h"
#include "localization/LaCodePages.h"
#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"

namespace vx {

namespace {

using W = TLaWideString;

constexpr size_t npos = std::u16string::npos;
// LineText shows at most this much of the line before the current piece, and of the piece.
constexpr size_t kLineTextPart = 256;
// An open element with this many children finds its children's SameNameIndex in a map.
constexpr int kIndexedSiblings = 32;
// A tag with this many attributes checks further names for duplicates in a set.
constexpr int kIndexedAttributes = 16;
// The consumed front of the input buffer is dropped once it is this large.
constexpr size_t kCompactAt = 64 * 1024;

bool IsNameEnd(char16_t C) {
  return C == u'>' || C == u'/' || W::IsWhiteSpace(C);
}

std::unique_ptr<TLaXmlElement> NewNode(TLaXmlNodeType Type, std::u16string Value,
                                       std::u16string Name = u"") {
  auto node = std::make_unique<TLaXmlElement>(std::move(Name), Type);
  node->Value = std::move(Value);
  return node;
}

// Whether Name denotes the encoding File uses now, so a declaration can keep its spelling.
bool NamesEncoding(const TLaTextFile& File, const std::u16string& Name) {
  if (Name.empty() || File.EncodingFromName(Name) != File.Encoding()) return false;
  if (File.Encoding() != teAnsi) return true;
  const TLaCodePageObject* page = CodePageDatas().FindByName(Name);
  return page != nullptr && static_cast<uint32_t>(page->CodePage) == File.CodePage();
}

}  // namespace

TLaXmlFile::TLaXmlFile()
    : Entities_(std::make_unique<TLaXmlEntities>()), TextFile_(std::make_unique<TLaTextFile>()) {
  TextFile_->SetEncoding(teUtf8);
  TextFile_->SetKeepLineBreaks(true);
}

TLaXmlFile::~TLaXmlFile() = default;

TLaXmlElement* TLaXmlFile::Nodes(int Index) const {
  if (Index < 0 || Index >= NodeCount())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return Nodes_[static_cast<size_t>(Index)].get();
}

TLaXmlElement* TLaXmlFile::AddNode(std::unique_ptr<TLaXmlElement> Node) {
  const bool element = Node->NodeType == ntElement || Node->NodeType == ntEmptyElement;
  if (element && Root_ != nullptr) throw Exception(LoadResString(res::SXmlSecondRoot));
  Node->Parent = nullptr;
  Nodes_.push_back(std::move(Node));
  if (element) Root_ = Nodes_.back().get();
  return Nodes_.back().get();
}

void TLaXmlFile::Clear() {
  Pending_.reset();
  Root_ = nullptr;
  // Last first, as the owning lists do.
  while (!Nodes_.empty()) Nodes_.pop_back();
}

// ---------------------------------------------------------------------------------------
// Reading

bool TLaXmlFile::LoadFromFile(const std::u16string& FileName) {
  Clear();
  TextFile_->Open(FileName);
  const std::u16string directory = XmlExtractDir(FileName);
  Entities_->BaseLocation = directory;
  Entities_->DocumentLocation = TrustDocumentFolder ? directory : std::u16string();
  bool result;
  try {
    result = Load(FileName);
  } catch (...) {
    TextFile_->Close();
    throw;
  }
  if (!DeclarationOnly) TextFile_->Close();
  return result;
}

bool TLaXmlFile::LoadFromStream(TStream& Stream) {
  Clear();
  TextFile_->OpenStream(Stream);
  Entities_->DocumentLocation.clear();
  return Load(u"");
}

bool TLaXmlFile::Load(const std::u16string& FileName) {
  ReadingFile_ = FileName;
  Buf_.clear();
  Pos_ = 0;
  TextEnd_ = npos;
  Sources_.clear();
  Stack_.clear();
  SameNames_.clear();
  Parent_ = nullptr;
  LineText.clear();
  LineCarry_.clear();
  Cancelled = false;
  Stop_ = false;
  Entities_->AllowExternal = Options.Contains(xoAllowExternalEntities);
  // Entities may expand to a hundred times the input, and to a megabyte whatever its size.
  Entities_->ExpansionLimit = std::max<int64_t>(1 << 20, TextFile_->Size() * 100);
  Entities_->ResetExpansion();
  try {
    Parse(nullptr);
  } catch (const EXmlException& e) {
    // The entity table knows no position: give its failures the reader's.
    if (e.Line == 0) Error(e.Detail, Pos_);
    throw;
  }
  return !Cancelled;
}

bool TLaXmlFile::Refill() {
  // An entity's replacement text is all there is of it: nothing runs on into its parent.
  if (!Sources_.empty() || TextFile_->Eof()) return false;
  const std::u16string piece = TextFile_->ReadLine(u'<');
  if (piece.empty()) return false;
  Buf_ += piece;
  // The line so far (bounded) and the head of the new piece; the buffers are reused.
  LineText.assign(LineCarry_).append(piece, 0, kLineTextPart);
  const size_t lastBreak = piece.find_last_of(u"\r\n");
  if (lastBreak == npos)
    LineCarry_ += piece;
  else
    LineCarry_.assign(piece, lastBreak + 1);
  if (LineCarry_.size() > kLineTextPart) LineCarry_.erase(0, LineCarry_.size() - kLineTextPart);
  if (OnProgress) {
    const int64_t size = TextFile_->Size();
    TStream* stream = TextFile_->Stream();
    const int64_t position = stream ? stream->Position() : 0;
    const int percent =
        size > 0 ? static_cast<int>(std::min<int64_t>(position, size) * 100 / size) : 100;
    OnProgress(this, percent, Cancelled);
  }
  return true;
}

bool TLaXmlFile::Has(size_t Index) {
  while (Index >= Buf_.size())
    if (!Refill()) return false;
  return true;
}

size_t TLaXmlFile::FindFrom(std::u16string_view Delimiter, size_t From) {
  size_t searchFrom = From;
  while (true) {
    const size_t found = Buf_.find(Delimiter, searchFrom);
    if (found != npos) return found;
    // Resume where a delimiter split between pieces could begin.
    searchFrom =
        std::max(From, Buf_.size() >= Delimiter.size() ? Buf_.size() - Delimiter.size() + 1 : 0);
    if (!Refill()) return npos;
  }
}

size_t TLaXmlFile::SkipWhiteSpaceAt(size_t Index) {
  while (Has(Index) && W::IsWhiteSpace(Buf_[Index])) ++Index;
  return Index;
}

void TLaXmlFile::Compact() {
  if (Pos_ >= kCompactAt && Pos_ * 2 >= Buf_.size()) {
    Buf_.erase(0, Pos_);
    TextEnd_ = TextEnd_ == npos || TextEnd_ < Pos_ ? npos : TextEnd_ - Pos_;
    Pos_ = 0;
  }
}

void TLaXmlFile::AdvanceText(std::u16string_view Text) {
  for (char16_t c : Text) {
    if (c == u'\r' || c == u'\n') {
      // CR LF and LF CR are one break.
      if (LastBreak_ != 0 && LastBreak_ != c) {
        LastBreak_ = 0;
        continue;
      }
      ++Line;
      Column = 1;
      LastBreak_ = c;
    } else {
      ++Column;
      LastBreak_ = 0;
    }
  }
}

void TLaXmlFile::Error(const std::u16string& Detail, size_t At) {
  const int column =
      Column + static_cast<int>(At > Pos_ ? std::min<size_t>(At - Pos_, 1 << 30) : 0);
  std::u16string message = LoadResString(res::SXmlErrorParsing) + u"\r\n" + Detail + u"\r\n" +
                           Format(LoadResString(res::SXmlLinePosition), {Line, column}) +
                           u"\r\n\"" + LineText + u"\"";
  if (!ReadingFile_.empty())
    message += u"\r\n\r\n" +
               Format(LoadResString(res::SXmlCannotReadFile), {XmlExtractName(ReadingFile_)});
  throw EXmlException(std::move(message), Detail, LineText, Line, column);
}

void TLaXmlFile::Error(int Id, size_t At) {
  Error(LoadResString(Id), At);
}

void TLaXmlFile::AddParsed(std::unique_ptr<TLaXmlElement> Node) {
  TLaXmlElement* parent = Current();
  if (parent == nullptr) {
    AddNode(std::move(Node));
    return;
  }
  if (parent->ChildCount() < kIndexedSiblings) {
    parent->AddChild(std::move(Node), false);
    return;
  }
  // Many children: look the last sibling of the name up instead of scanning for it.
  auto [entry, fresh] = SameNames_.try_emplace(parent);
  TSameNames& names = entry->second;
  if (fresh) {
    for (int i = 0; i < parent->ChildCount(); ++i) {
      const TLaXmlElement* child = parent->Children(i);
      const int kind = TLaXmlElement::SameNameKind(child->NodeType);
      if (kind >= 0) names[kind][child->Name] = child->SameNameIndex;
    }
  }
  const int kind = TLaXmlElement::SameNameKind(Node->NodeType);
  int index = 0;
  if (kind >= 0) {
    const auto last = names[kind].find(Node->Name);
    if (last != names[kind].end()) index = last->second + 1;
  }
  const TLaXmlElement* child = parent->AppendChild(std::move(Node), index);
  // The key views the child's name, which lives as long as the entry.
  if (kind >= 0) names[kind][child->Name] = index;
}

void TLaXmlFile::Parse(TLaXmlElement* Parent) {
  // The input must open with markup or blanks; an empty input is no document either. An
  // element's content, read into it when its handler skips it, may open with anything.
  if (Parent == nullptr &&
      (!Has(Pos_) || (Buf_[Pos_] != u'<' && Buf_[Pos_] != u' ' && Buf_[Pos_] != u'\t'))) {
    Line = Column = 1;
    Error(res::SXmlInvalidTopLevel, Pos_);
  }
  Line = Column = 1;
  LastBreak_ = 0;
  Parent_ = Parent;
  if (Parent) Stack_.push_back(Parent);
  while (!Stop_) {
    if (Cancelled && OnProgress) break;
    Compact();
    if (!Has(Pos_)) {
      if (LeaveEntity()) continue;
      break;
    }
    if (Buf_[Pos_] != u'<') {
      CharacterData();
      continue;
    }
    const bool stop = Markup();
    if (Pending_ && !Preserve()) Pending_.reset();
    if (stop) return;
  }
  if (Pending_) {
    if (Preserve()) AddParsed(std::move(Pending_));
    Pending_.reset();
  }
  const bool streaming = OnElement && Parent_ == nullptr;
  if (!Stack_.empty() && !streaming && !Stop_ && !(Cancelled && OnProgress))
    Error(Format(LoadResString(res::SXmlOpenElement), {Stack_.back()->Name}), Pos_);
}

void TLaXmlFile::EnterEntity(TLaXmlEntity& Entity, size_t At) {
  for (const TSource& source : Sources_)
    if (source.Entity == &Entity)
      Error(Format(LoadResString(res::SXmlEntityRecursion), {Entity.Name}), At);
  if (Sources_.size() >= static_cast<size_t>(kMaxEntityDepth))
    Error(Format(LoadResString(res::SXmlEntityDepth), {kMaxEntityDepth}), At);
  Entities_->CountExpansion(Entity.Value.size());
  Entity.Used = true;
  // The text read so far waits under the replacement text, which is read from its own
  // buffer: nothing of the rest is moved, however often entities are expanded.
  Sources_.push_back({std::move(Buf_), Pos_, &Entity, Line, Column, LastBreak_, TextEnd_});
  Buf_ = Entity.Value;
  Pos_ = 0;
  TextEnd_ = npos;
}

bool TLaXmlFile::LeaveEntity() {
  if (Sources_.empty()) return false;
  TSource& source = Sources_.back();
  Buf_ = std::move(source.Buf);
  Pos_ = source.Pos;
  // Positions are the document's: they go on after the reference.
  Line = source.Line;
  Column = source.Column;
  LastBreak_ = source.LastBreak;
  TextEnd_ = source.TextEnd;
  Sources_.pop_back();
  return true;
}

TLaXmlEntity* TLaXmlFile::DeclaredReference(size_t From, size_t End, size_t& Amp, size_t& Semi) {
  TLaXmlEntityKinds declared = EntityKinds;
  declared.Exclude(ekPredefined);
  if (declared.Empty()) return nullptr;
  for (Amp = Buf_.find(u'&', From); Amp < End; Amp = Buf_.find(u'&', Semi)) {
    // A name holds neither "&" nor ";": the next of them ends what can be one.
    Semi = Buf_.find_first_of(u"&;", Amp + 1);
    if (Semi >= End) return nullptr;
    if (Buf_[Semi] == u'&') continue;
    TLaXmlEntity* entity = Entities_->FindEntity(Buf_.substr(Amp + 1, Semi - Amp - 1));
    if (entity != nullptr && entity->Kind != ekPredefined && declared.Contains(entity->Kind))
      return entity;
  }
  return nullptr;
}

void TLaXmlFile::CharacterData() {
  const int startLine = Line;
  const int startColumn = Column;
  const char16_t startBreak = LastBreak_;
  // The text runs to the next "<", through the replacement text of the declared entities
  // it refers to (and theirs in turn), which may hold markup of their own.
  std::u16string text;
  bool referred = false;
  while (true) {
    if (!Has(Pos_)) {
      if (LeaveEntity()) continue;
      break;
    }
    if (Buf_[Pos_] == u'<') break;
    if (TextEnd_ == npos || TextEnd_ < Pos_) {
      // Without a "<" the text runs to the end of its source, which grows no more.
      TextEnd_ = FindFrom(u"<", Pos_);
      if (TextEnd_ == npos) TextEnd_ = Buf_.size();
    }
    const size_t end = TextEnd_;
    size_t amp = npos;
    size_t semi = npos;
    TLaXmlEntity* entity = DeclaredReference(Pos_, end, amp, semi);
    const size_t stop = entity != nullptr ? semi + 1 : end;
    text.append(Buf_, Pos_, (entity != nullptr ? amp : end) - Pos_);
    if (Sources_.empty()) AdvanceText(Slice(Pos_, stop));
    Pos_ = stop;
    if (entity != nullptr) {
      referred = true;
      if (!entity->Value.empty()) EnterEntity(*entity, amp);
    }
  }
  const TLaXmlElement* current = Current();
  // Character data outside the document element is no document: the content it holds
  // would be lost. A reader that only looks for the declaration takes what it finds.
  if (current == nullptr && !(OnElement && Parent_ == nullptr) && !DeclarationOnly &&
      (referred || !W::IsAllWhiteSpace(text))) {
    Line = startLine;
    Column = startColumn;
    LastBreak_ = startBreak;
    size_t blank = 0;
    while (blank < text.size() && W::IsWhiteSpace(text[blank])) ++blank;
    AdvanceText(std::u16string_view(text).substr(0, blank));
    Error(res::SXmlInvalidTopLevel, Pos_);
  }
  const bool split =
      Options.Contains(xoSplitValueSpace) && !(current != nullptr && current->PreserveSpace());
  std::u16string leading, trailing;
  if (split) {
    leading = W::CutLeadingWhiteSpace(text);
    trailing = W::CutTrailingWhiteSpace(text);
  }
  if ((text.empty() && !leading.empty()) || (!text.empty() && W::IsAllWhiteSpace(text))) {
    std::u16string space = leading + text + trailing;
    if (Pending_) {
      Pending_->Value += space;
    } else {
      Pending_ = NewNode(ntWhiteSpace, std::move(space));
    }
    return;
  }
  TLaXmlEntityKinds predefined;
  if (EntityKinds.Contains(ekPredefined)) predefined.Include(ekPredefined);
  std::u16string value = Entities_->Decode(text, predefined);
  if (value.empty()) return;
  auto node = NewNode(ntText, std::move(value));
  node->SetLeadingSpace(leading);
  node->SetTrailingSpace(trailing);
  node->CharForms = Entities_->LastForms;
  if (TLaXmlElement* parent = Current()) parent->HasText = true;
  AddParsed(std::move(node));
}

// Consumes one markup item at Pos_; true when reading must stop after it.
bool TLaXmlFile::Markup() {
  if (Pending_ && Preserve()) AddParsed(std::move(Pending_));
  if (!Has(Pos_ + 1)) Error(res::SXmlOpenTag, Pos_);
  const char16_t next = Buf_[Pos_ + 1];
  if (W::IsWhiteSpace(next)) throw Exception(LoadResString(res::SXmlInvalidFile));
  const auto startsWith = [this](std::u16string_view Prefix) {
    return Has(Pos_ + Prefix.size() - 1) && Buf_.compare(Pos_, Prefix.size(), Prefix) == 0;
  };
  // A construct running from Pos_ to its closing delimiter: its content, Pos_ past it.
  const auto construct = [this](size_t Open, std::u16string_view Close, int Unclosed) {
    const size_t end = FindFrom(Close, Pos_ + Open);
    if (end == npos) Error(Unclosed, Pos_);
    std::u16string content = Buf_.substr(Pos_ + Open, end - Pos_ - Open);
    Column += static_cast<int>(end + Close.size() - Pos_);
    Pos_ = end + Close.size();
    return content;
  };
  if (next == u'?') {
    const size_t end = FindFrom(u"?>", Pos_ + 2);
    if (end == npos) Error(res::SXmlOpenPI, Pos_);
    size_t nameEnd = Pos_ + 2;
    while (nameEnd < end && !IsNameEnd(Buf_[nameEnd])) ++nameEnd;
    if (Buf_.compare(Pos_ + 2, nameEnd - Pos_ - 2, u"xml") == 0) {
      // In an entity's text it declares that entity's file, not this document.
      if (Sources_.empty()) return Declaration(end);
      construct(2, u"?>", res::SXmlOpenPI);
      return false;
    }
    AddParsed(NewNode(ntProcessingInstruction, construct(2, u"?>", res::SXmlOpenPI)));
    return false;
  }
  if (startsWith(u"<![CDATA[")) {
    AddParsed(NewNode(ntCData, construct(9, u"]]>", res::SXmlOpenCData)));
    return false;
  }
  if (startsWith(u"<!DOCTYPE") && Has(Pos_ + 9)) {
    // The value runs to the ">" after an internal subset's "]" when the header opens one.
    const size_t close = FindFrom(u">", Pos_ + 10);
    if (close == npos) Error(res::SXmlOpenDocType, Pos_);
    const size_t bracket = Buf_.find(u'[', Pos_ + 10);
    size_t end = close;
    if (bracket != npos && bracket < close) {
      const size_t square = InternalSubsetEnd(bracket + 1);
      if (square == npos) Error(res::SXmlOpenDocType, Pos_);
      end = SkipWhiteSpaceAt(square + 1);
      if (!Has(end) || Buf_[end] != u'>') Error(res::SXmlOpenDocType, Pos_);
    }
    DocType(end);
    return false;
  }
  if (next == u'%') {
    AddParsed(NewNode(ntScript, construct(2, u"%>", res::SXmlOpenScript)));
    return false;
  }
  if (startsWith(u"<!--")) {
    AddParsed(NewNode(ntComment, construct(4, u"-->", res::SXmlOpenComment)));
    return false;
  }
  if (next == u'!') {
    construct(2, u">", res::SXmlOpenTag);
    return false;
  }
  if (next == u'/') return EndTag();
  return StartTag();
}

size_t TLaXmlFile::InternalSubsetEnd(size_t From) {
  // A "]" inside a literal, a comment or a processing instruction does not end it.
  const auto past = [this](std::u16string_view Delimiter, size_t At) {
    const size_t found = FindFrom(Delimiter, At);
    return found == npos ? npos : found + Delimiter.size();
  };
  size_t p = From;
  while (p != npos && Has(p)) {
    const char16_t c = Buf_[p];
    if (c == u']') return p;
    if (c != u'<') {
      ++p;
    } else if (Has(p + 3) && Buf_.compare(p, 4, u"<!--") == 0) {
      p = past(u"-->", p + 4);
    } else if (Has(p + 1) && Buf_[p + 1] == u'?') {
      p = past(u"?>", p + 2);
    } else {
      // A markup declaration: its literals may hold anything but their own quote.
      for (++p; p != npos && Has(p) && Buf_[p] != u'>';) {
        const char16_t quote = Buf_[p];
        if (quote == u'"' || quote == u'\'')
          p = past(std::u16string_view(&quote, 1), p + 1);
        else
          ++p;
      }
    }
  }
  return npos;
}

bool TLaXmlFile::Declaration(size_t End) {
  auto node = std::make_unique<TLaXmlElement>(u"xml", ntDeclaration);
  size_t p = Pos_ + 5;
  size_t q = p;
  while (q < End && W::IsWhiteSpace(Buf_[q])) ++q;
  node->SetTagSpace(Slice(p, q));
  p = q;
  while (p < End) p = ReadAttribute(*node, p);
  for (int i = 0; i < node->Attributes.Count(); ++i) {
    const TLaXmlAttribute& a = *node->Attributes.Items(i);
    if (SameText(a.Name, u"version")) {
      Version = a.Value;
      if (Version != u"1.0")
        throw Exception(Format(LoadResString(res::SXmlUnknownVersion), {Version}));
    } else if (SameText(a.Name, u"encoding")) {
      EncodingName = a.Value;
      if (!Options.Contains(xoIgnoreEncoding)) {
        // The first bytes tell the encoding, or at least its width: a declaration that
        // names another one (a 16-bit encoding in a file read 8 bits at a time, say)
        // would make the rest of the document unreadable text.
        const TLaTextEncoding declared = TextFile_->EncodingFromName(EncodingName);
        const auto wide = [](TLaTextEncoding E) { return E == teUtf16LE || E == teUtf16BE; };
        if (TextFile_->EncodingDetected() ? declared != TextFile_->Encoding()
                                          : wide(declared) != wide(TextFile_->Encoding())) {
          throw Exception(Format(LoadResString(res::SXmlEncodingMismatch),
                                 {TextFile_->GetEncodingName(), EncodingName}));
        }
        TextFile_->SetEncodingName(EncodingName);
      }
    }
  }
  Column += static_cast<int>(End + 2 - Pos_);
  Pos_ = End + 2;
  AddParsed(std::move(node));
  return DeclarationOnly;
}

void TLaXmlFile::DocType(size_t End) {
  std::u16string value = Buf_.substr(Pos_ + 10, End - Pos_ - 10);
  const std::u16string_view v = value;
  size_t p = 0;
  const auto skip = [&] {
    while (p < v.size() && W::IsWhiteSpace(v[p])) ++p;
  };
  const auto literal = [&] {
    if (p >= v.size() || (v[p] != u'"' && v[p] != u'\'')) return std::u16string();
    const char16_t quote = v[p++];
    size_t close = v.find(quote, p);
    if (close == npos) close = v.size();
    std::u16string text(v.substr(p, close - p));
    p = std::min(v.size(), close + 1);
    return text;
  };
  skip();
  while (p < v.size() && !W::IsWhiteSpace(v[p]) && v[p] != u'[') ++p;
  skip();
  const bool system = v.compare(p, 6, u"SYSTEM") == 0;
  const bool isPublic = v.compare(p, 6, u"PUBLIC") == 0;
  if (system || isPublic) {
    p += 6;
    skip();
    if (isPublic) {
      literal();
      skip();
    }
    std::u16string location = literal();
    if (!TLaXmlEntities::IsUrl(location))
      location = XmlAbsolutePath(location, XmlExtractDir(ReadingFile_));
    if (!SkipExternalDtd && !location.empty() && Entities_->MayLoad(location))
      Entities_->LoadExternal(location);
  } else if (p < v.size() && v[p] == u'[') {
    const size_t close = v.rfind(u']');
    Entities_->ParseDeclarations(
        std::u16string(v.substr(p + 1, (close == npos || close < p ? v.size() : close) - p - 1)));
  }
  Column += static_cast<int>(End + 1 - Pos_);
  Pos_ = End + 1;
  AddParsed(NewNode(ntDocType, std::move(value)));
}

bool TLaXmlFile::EndTag() {
  const size_t end = FindFrom(u">", Pos_ + 2);
  if (end == npos) Error(res::SXmlOpenTag, Pos_);
  std::u16string name = Buf_.substr(Pos_ + 2, end - Pos_ - 2);
  if (name.find(u'<') != npos) throw Exception(LoadResString(res::SXmlInvalidFile));
  Column += static_cast<int>(end + 1 - Pos_);
  Pos_ = end + 1;
  if (OnElement && Parent_ == nullptr) return false;
  const std::u16string space = W::CutTrailingWhiteSpace(name);
  TLaXmlElement* element = Current();
  if (element == nullptr) throw Exception(Format(LoadResString(res::SXmlInvalidEndTag), {name}));
  if (name != element->Name)
    throw Exception(Format(LoadResString(res::SXmlEndTagMismatch), {name, element->Name}));
  element->SetEndTagSpace(space);
  if (element->ChildCount() == 0 && element->Value.empty()) {
    if (Pending_) {
      element->ChangeValue(std::move(Pending_->Value));
      Pending_.reset();
    }
  } else if (element->ChildCount() == 1) {
    TLaXmlElement* child = element->Children(0);
    if (child->NodeType == ntWhiteSpace) {
      element->ChangeValue(std::move(child->Value));
      element->DeleteChild(0);
    } else if (child->NodeType == ntText && element->HasText) {
      element->SetLeadingSpace(child->LeadingSpace());
      element->ChangeValue(std::move(child->Value));
      element->CharForms = child->CharForms;
      element->SetTrailingSpace(child->TrailingSpace());
      element->DeleteChild(0);
    }
  }
  SameNames_.erase(element);
  Stack_.pop_back();
  return Parent_ != nullptr && Stack_.empty();
}

void TLaXmlFile::AddAttribute(TLaXmlElement& Element, std::unique_ptr<TLaXmlAttribute> Attribute) {
  TLaXmlAttributes& attributes = Element.Attributes;
  if (attributes.Count() < kIndexedAttributes) {
    attributes.Add(std::move(Attribute));
    return;
  }
  // Many attributes: their names go into a set once, so that each further one is checked
  // in constant time. The views see names that live as long as the element.
  if (attributes.Count() == kIndexedAttributes) {
    AttributeNames_.clear();
    for (int i = 0; i < attributes.Count(); ++i) AttributeNames_.insert(attributes.Items(i)->Name);
  }
  if (!AttributeNames_.insert(Attribute->Name).second)
    throw Exception(Format(u"Element already contains %s attribute", {Attribute->Name}));
  attributes.Append(std::move(Attribute));
}

// Reads one attribute at At into Element; returns the position after its trailing space.
size_t TLaXmlFile::ReadAttribute(TLaXmlElement& Element, size_t At) {
  size_t p = At;
  while (Has(p) && Buf_[p] != u'=' && Buf_[p] != u'>' && Buf_[p] != u'/' && Buf_[p] != u'<' &&
         !(Element.NodeType == ntDeclaration && Buf_[p] == u'?') && !W::IsWhiteSpace(Buf_[p]))
    ++p;
  if (!Has(p)) Error(res::SXmlOpenTag, At);
  if (p == At) Error(res::SXmlInvalidName, At);
  auto attribute = std::make_unique<TLaXmlAttribute>();
  attribute->Name = Buf_.substr(At, p - At);
  size_t q = SkipWhiteSpaceAt(p);
  attribute->SetSpaceBeforeEqual(Slice(p, q));
  // Whatever stands here is taken as the "=".
  if (!Has(q)) Error(res::SXmlOpenTag, At);
  p = q + 1;
  q = SkipWhiteSpaceAt(p);
  attribute->SetSpaceAfterEqual(Slice(p, q));
  if (!Has(q) || (Buf_[q] != u'"' && Buf_[q] != u'\'')) Error(res::SXmlNoQuote, q);
  const char16_t quote = Buf_[q];
  const size_t close = FindFrom(std::u16string_view(&quote, 1), q + 1);
  if (close == npos) Error(res::SXmlOpenAttribute, q);
  attribute->QuoteChar = quote == u'\'' ? 1 : 0;
  TLaXmlEntityKinds kinds;
  if (EntityKinds.Contains(ekPredefined)) kinds.Include(ekPredefined);
  std::u16string value =
      Entities_->Decode(std::u16string_view(Buf_).substr(q + 1, close - q - 1), kinds);
  if (Options.Contains(xoSplitValueSpace)) {
    std::u16string leading = W::CutLeadingWhiteSpace(value);
    std::u16string trailing = W::CutTrailingWhiteSpace(value);
    if (Preserve()) {
      attribute->SetLeadingSpace(leading);
      attribute->SetTrailingSpace(trailing);
    }
  }
  attribute->Value = std::move(value);
  attribute->CharForms = Entities_->LastForms;
  attribute->CharForms[quote == u'\'' ? scApos : scQuot].Include(csNamed);
  p = close + 1;
  q = SkipWhiteSpaceAt(p);
  attribute->SetSpaceAfter(Slice(p, q));
  AddAttribute(Element, std::move(attribute));
  return q;
}

bool TLaXmlFile::StartTag() {
  size_t p = Pos_ + 1;
  while (Has(p) && !IsNameEnd(Buf_[p]) && Buf_[p] != u'<') ++p;
  if (!Has(p) || Buf_[p] == u'<') Error(res::SXmlInvalidName, p);
  auto element = std::make_unique<TLaXmlElement>(Buf_.substr(Pos_ + 1, p - Pos_ - 1));
  element->Parent = Current();
  size_t q = SkipWhiteSpaceAt(p);
  element->SetTagSpace(Slice(p, q));
  p = q;
  bool empty;
  while (true) {
    if (!Has(p) || Buf_[p] == u'<') Error(res::SXmlOpenTag, Pos_);
    if (Buf_[p] == u'>') {
      empty = false;
      ++p;
      break;
    }
    if (Buf_[p] == u'/' && Has(p + 1) && Buf_[p + 1] == u'>') {
      empty = true;
      p += 2;
      break;
    }
    p = ReadAttribute(*element, p);
  }
  Column += static_cast<int>(p - Pos_);
  Pos_ = p;
  element->NodeType = empty ? ntEmptyElement : ntElement;
  if (OnElement && Parent_ == nullptr) {
    CurrentElement = element.get();
    CurrentIsEmpty = empty;
    TLaXmlElementAction action = eaDescend;
    OnElement(this, element.get(), action);
    if (action == eaSkip && !empty) {
      // The content goes into the element, which is then dropped with it.
      std::unique_ptr<TLaXmlElement> pending = std::move(Pending_);
      Parse(element.get());
      Parent_ = nullptr;
      Stack_.clear();
      SameNames_.clear();
      Pending_ = std::move(pending);
    } else if (action == eaStop) {
      Cancelled = true;
      Stop_ = true;
    }
    CurrentElement = nullptr;
    return Stop_;
  }
  if (!empty && Stack_.size() >= static_cast<size_t>(kMaxXmlDepth))
    Error(Format(LoadResString(res::SXmlTooDeep), {kMaxXmlDepth}), Pos_);
  TLaXmlElement* raw = element.get();
  AddParsed(std::move(element));
  if (!empty) Stack_.push_back(raw);
  return false;
}

// ---------------------------------------------------------------------------------------
// Writing

std::u16string TLaXmlFile::Indent(int Extra) const {
  if (Preserve()) return u"";
  return std::u16string(
      2 * static_cast<size_t>(std::max(0, Extra + static_cast<int>(WriteStack_.size()))), u' ');
}

std::u16string TLaXmlFile::EncodeText(const std::u16string& Text) const {
  return Entities_->Encode(Text, EntityKinds, CharRefMode);
}

void TLaXmlFile::LineBreakUnlessPreserved() {
  if (!Preserve()) TextFile_->WriteLineBreak();
}

void TLaXmlFile::BeginWrite(const std::u16string& FileName, bool WithDeclaration) {
  if (FileName.empty()) throw Exception(LoadResString(res::SXmlNoFileName));
  WriteStack_.clear();
  TextFile_->Rewrite(FileName);
  if (WithDeclaration && WriteDeclaration &&
      (Nodes_.empty() || Nodes_.front()->NodeType != ntDeclaration)) {
    std::u16string declaration = u"<?xml version=\"1.0\"";
    if (WriteEncoding) declaration += u" encoding=\"" + TextFile_->GetCharsetName() + u"\"";
    TextFile_->Write(declaration + u"?>");
    TextFile_->WriteLineBreak();
  }
}

void TLaXmlFile::WriteStartTag(const std::u16string& Name, const TLaXmlAttributes* Attributes,
                               const std::u16string& Leading, bool NewLine) {
  std::u16string text = Indent(0) + u"<" + Name;
  if (Attributes)
    text += Attributes->GetXml(Leading, Options, EntityKinds, CharRefMode, *Entities_);
  TextFile_->Write(text + u">");
  if (NewLine) TextFile_->WriteLineBreak();
  WriteStack_.push_back(Name);
}

void TLaXmlFile::WriteEndTag(bool Indented, const std::u16string& Space) {
  std::u16string name;
  if (!WriteStack_.empty()) {
    name = std::move(WriteStack_.back());
    WriteStack_.pop_back();
  }
  std::u16string text = Indented ? Indent(0) : u"";
  text += u"</" + name + (Preserve() ? Space : u"") + u">";
  TextFile_->Write(text);
  LineBreakUnlessPreserved();
}

void TLaXmlFile::WriteEmptyElement(const std::u16string& Name, const TLaXmlAttributes* Attributes,
                                   const std::u16string& TrailingSpace,
                                   const std::u16string& Leading) {
  std::u16string text = Indent(0) + u"<" + Name;
  text += Attributes ? Attributes->GetXml(Leading, Options, EntityKinds, CharRefMode, *Entities_)
                     : Leading;
  TextFile_->Write(text + TrailingSpace + u"/>");
  LineBreakUnlessPreserved();
}

void TLaXmlFile::WriteTextElement(const std::u16string& Name, const std::u16string& Text,
                                  bool NewLine, const std::u16string& Default, bool SkipDefault,
                                  const TLaXmlAttributes* Attributes) {
  if (SkipDefault && Text == Default) return;
  const bool lines = NewLine && !Preserve();
  std::u16string text = lines ? Indent(0) : u"";
  text += u"<" + Name;
  if (Attributes) text += Attributes->GetXml(u"", Options, EntityKinds, CharRefMode, *Entities_);
  text += u">" + EncodeText(Text) + u"</" + Name + u">";
  TextFile_->Write(text);
  if (lines) TextFile_->WriteLineBreak();
}

namespace {

std::u16string KeywordValue(std::u16string_view Keyword, const std::u16string& Value) {
  std::u16string text(Keyword);
  if (Value.empty() || Value[0] != u' ') text += u' ';
  return text + Value + u">";
}

}  // namespace

void TLaXmlFile::WriteDocType(const std::u16string& Value) {
  TextFile_->Write(Indent(0) + KeywordValue(u"<!DOCTYPE", Value));
  LineBreakUnlessPreserved();
}

void TLaXmlFile::WriteElementDecl(const std::u16string& Value) {
  TextFile_->Write(Indent(0) + KeywordValue(u"<!ELEMENT", Value));
  LineBreakUnlessPreserved();
}

void TLaXmlFile::WriteCData(const std::u16string& Value) {
  TextFile_->Write(Indent(0) + u"<![CDATA[" + Value + u"]]>");
  LineBreakUnlessPreserved();
}

void TLaXmlFile::WriteComment(const std::u16string& Value) {
  TextFile_->Write(Indent(0) + u"<!--" + Value + u"-->");
  LineBreakUnlessPreserved();
}

void TLaXmlFile::WriteScript(const std::u16string& Value) {
  TextFile_->Write(u"<%" + Value + u"%>");
  LineBreakUnlessPreserved();
}

void TLaXmlFile::WriteProcessingInstruction(const std::u16string& Value) {
  TextFile_->Write(u"<?" + Value + u"?>");
  LineBreakUnlessPreserved();
}

void TLaXmlFile::WriteEncodedText(const std::u16string& Text) {
  TextFile_->Write(EncodeText(Text));
}

void TLaXmlFile::EndWrite() {
  Root_ = nullptr;
  WriteStack_.clear();
  TextFile_->Close();
}

void TLaXmlFile::WriteLeaf(TLaXmlElement& Node, bool Indented) {
  const bool preserve = Preserve();
  switch (Node.NodeType) {
    case ntDeclaration: {
      for (int i = 0; i < Node.Attributes.Count(); ++i) {
        TLaXmlAttribute& a = *Node.Attributes.Items(i);
        // A declared name that already denotes the encoding keeps its spelling.
        if (SameText(a.Name, u"encoding") && !NamesEncoding(*TextFile_, a.Value))
          a.Value = TextFile_->GetCharsetName();
      }
      TextFile_->Write(Indent(0) + u"<?xml" +
                       Node.Attributes.GetXml(preserve ? Node.TagSpace() : u" ", Options,
                                              EntityKinds, CharRefMode, *Entities_) +
                       u"?>");
      LineBreakUnlessPreserved();
      break;
    }
    case ntDocType:
      WriteDocType(Node.Value);
      break;
    case ntElementDecl:
      WriteElementDecl(Node.Value);
      break;
    case ntCData:
      WriteCData(Node.Value);
      break;
    case ntComment:
      WriteComment(Node.Value);
      break;
    case ntScript:
      WriteScript(Node.Value);
      break;
    case ntProcessingInstruction:
      WriteProcessingInstruction(Node.Value);
      break;
    case ntEmptyElement:
      WriteEmptyElement(Node.Name, &Node.Attributes, Node.EndTagSpace(), Node.TagSpace());
      break;
    case ntElement: {
      const bool lines = Indented && !preserve;
      std::u16string text = lines ? Indent(0) : u"";
      text += u"<" + Node.Name +
              Node.Attributes.GetXml(preserve ? Node.TagSpace() : u"", Options, EntityKinds,
                                     CharRefMode, *Entities_) +
              u">";
      const std::u16string content =
          Entities_->Encode(Node.GetContentText(), EntityKinds, CharRefMode,
                            ResolveCharForms(Node.CharForms, kDefaultXmlCharStyles));
      TextFile_->Write(text + content + u"</" + Node.GetEndTagText() + u">");
      if (lines) TextFile_->WriteLineBreak();
      break;
    }
    case ntText: {
      // Text keeps the escapes it was read with; what it never showed follows the document.
      // The blanks split off a kept text belong to it.
      const std::u16string text =
          Entities_->Encode(preserve ? Node.GetContentText() : Node.Value, EntityKinds, CharRefMode,
                            ResolveCharForms(Node.CharForms, Entities_->Styles));
      TextFile_->Write(preserve ? text : Indent(0) + text);
      LineBreakUnlessPreserved();
      break;
    }
    case ntWhiteSpace:
      if (preserve) TextFile_->Write(Node.Value);
      break;
  }
}

void TLaXmlFile::WriteNode(TLaXmlElement* Node, bool Indented) {
  if (Node == nullptr || !Node->Included) return;
  const bool preserve = Preserve();
  const auto open = [&](TLaXmlElement& Element) {
    WriteStartTag(Element.Name, &Element.Attributes, preserve ? Element.TagSpace() : u"",
                  !preserve);
  };
  if (Node->NodeType != ntElement || Node->ChildCount() == 0) {
    WriteLeaf(*Node, Indented);
    return;
  }
  // An explicit stack instead of recursion: a tree of any depth can be written.
  struct TFrame {
    TLaXmlElement* Element;
    int Next;
  };
  std::vector<TFrame> stack;
  open(*Node);
  stack.push_back({Node, 0});
  while (!stack.empty()) {
    TFrame& frame = stack.back();
    if (frame.Next >= frame.Element->ChildCount()) {
      WriteEndTag(!preserve, frame.Element->EndTagSpace());
      stack.pop_back();
      continue;
    }
    TLaXmlElement* child = frame.Element->Children(frame.Next++);
    if (!child->Included) continue;
    if (child->NodeType == ntElement && child->ChildCount() > 0) {
      open(*child);
      stack.push_back({child, 0});
    } else {
      WriteLeaf(*child, !preserve);
    }
  }
}

void TLaXmlFile::SaveToFile(const std::u16string& FileName, TLaXmlElement* Node) {
  if (Node == nullptr && Nodes_.empty()) throw Exception(LoadResString(res::SXmlNothingToSave));
  // A write that fails must not reach the target: the text file is dropped while the
  // failure unwinds, and a fresh one with the same settings takes its place.
  struct TDropOnFailure {
    std::unique_ptr<TLaTextFile>& File;
    int Exceptions = std::uncaught_exceptions();
    ~TDropOnFailure() {
      if (std::uncaught_exceptions() <= Exceptions) return;
      auto fresh = std::make_unique<TLaTextFile>();
      fresh->SetEncoding(File->Encoding());
      fresh->SetCodePage(File->CodePage());
      fresh->SetLineBreaks(File->LineBreaks());
      fresh->SetKeepLineBreaks(File->KeepLineBreaks());
      File = std::move(fresh);
    }
  } drop{TextFile_};
  if (Node != nullptr) {
    BeginWrite(FileName, true);
    WriteNode(Node, false);
  } else {
    BeginWrite(FileName, false);
    for (const auto& node : Nodes_) WriteNode(node.get(), false);
  }
  EndWrite();
}

// ---------------------------------------------------------------------------------------

bool TLaXmlFile::IsXmlFile(const std::u16string& FileName, bool RequireDeclaration) {
  if (!FileExists(FileName)) return false;
  TLaTextFile file(FileName);
  return IsXmlText(file.ReadLine(), RequireDeclaration);
}

bool TLaXmlFile::IsXmlText(std::u16string_view Line, bool RequireDeclaration) {
  if (RequireDeclaration) return Line.substr(0, 5) == u"<?xml";
  return !Line.empty() && Line[0] == u'<' && !SameText(Line.substr(1, 4), u"html");
}

bool TLaXmlFile::IsInvalidChar(char16_t C) {
  return C < 0x20 && C != u'\t' && C != u'\n' && C != u'\r';
}

}  // namespace vx
