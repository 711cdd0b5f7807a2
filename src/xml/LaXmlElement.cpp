#include "xml/LaXmlElement.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "foundation/LaString.h"
#include "localization/LaUtils.h"
#include "rtl/Format.h"

namespace vx {

struct TLaXmlSpaces::TBlock {
  std::u16string Slots[kSlots];
};

namespace {

constexpr int kCodeBits = 12;
constexpr uint64_t kCodeMask = (1u << kCodeBits) - 1;
constexpr size_t kMaxRepeat = 511;
constexpr int kTabBit = 9;
constexpr int kBreakShift = 10;
constexpr std::u16string_view kBreaks[] = {u"", u"\n", u"\r\n", u"\r"};

int CodeShift(int Slot) {
  return 1 + kCodeBits * Slot;
}

// The code of Text, or -1 when it is not a line break followed by blanks or tabs.
int64_t Encode(std::u16string_view Text) {
  const int breakKind = Text.starts_with(u"\r\n") ? 2
                        : Text.starts_with(u'\n') ? 1
                        : Text.starts_with(u'\r') ? 3
                                                  : 0;
  const std::u16string_view run = Text.substr(kBreaks[breakKind].size());
  if (run.size() > kMaxRepeat) return -1;
  const char16_t c = run.empty() ? u' ' : run[0];
  if ((c != u' ' && c != u'\t') || run.find_first_not_of(c) != std::u16string_view::npos) return -1;
  return breakKind << kBreakShift | (c == u'\t') << kTabBit | static_cast<int64_t>(run.size());
}

std::u16string Decode(uint64_t Code) {
  std::u16string text(kBreaks[Code >> kBreakShift]);
  text.append(Code & kMaxRepeat, (Code >> kTabBit & 1) ? u'\t' : u' ');
  return text;
}

}  // namespace

TLaXmlSpaces::TLaXmlSpaces(const TLaXmlSpaces& Other) : Bits_(Other.Bits_) {
  if (const TBlock* block = Other.Block()) Bits_ = reinterpret_cast<uintptr_t>(new TBlock(*block));
}

TLaXmlSpaces& TLaXmlSpaces::operator=(const TLaXmlSpaces& Other) {
  if (this != &Other) *this = TLaXmlSpaces(Other);
  return *this;
}

TLaXmlSpaces::~TLaXmlSpaces() {
  delete Block();
}

TLaXmlSpaces::TBlock* TLaXmlSpaces::Block() const {
  if (Bits_ == 0 || (Bits_ & 1) != 0) return nullptr;
  return reinterpret_cast<TBlock*>(static_cast<uintptr_t>(Bits_));
}

std::u16string TLaXmlSpaces::Get(int Slot) const {
  if (const TBlock* block = Block()) return block->Slots[Slot];
  return Decode(Bits_ >> CodeShift(Slot) & kCodeMask);
}

bool TLaXmlSpaces::Empty(int Slot) const {
  if (const TBlock* block = Block()) return block->Slots[Slot].empty();
  return (Bits_ >> CodeShift(Slot) & kCodeMask) == 0;
}

void TLaXmlSpaces::Set(int Slot, std::u16string_view Text) {
  TBlock* block = Block();
  if (block == nullptr) {
    const int64_t code = Encode(Text);
    if (code >= 0) {
      const int shift = CodeShift(Slot);
      Bits_ = (Bits_ & ~(kCodeMask << shift)) | static_cast<uint64_t>(code) << shift | 1;
      if (Bits_ == 1) Bits_ = 0;
      return;
    }
    auto fresh = std::make_unique<TBlock>();
    for (int i = 0; i < kSlots; ++i) fresh->Slots[i] = Get(i);
    block = fresh.release();
    Bits_ = reinterpret_cast<uintptr_t>(block);
  }
  block->Slots[Slot] = Text;
}

// ---------------------------------------------------------------------------------------

VX_LA_REGISTER(TLaXmlItem);

void TLaXmlItem::ChangeValue(const std::u16string& NewValue) {
  if (NewValue == Value) return;
  Value = NewValue;
  ValueChanged();
}

void TLaXmlItem::ChangeValue(std::u16string&& NewValue) {
  if (NewValue == Value) return;
  Value = std::move(NewValue);
  ValueChanged();
}

void TLaXmlItem::Assign(const TPersistent* Source) {
  const TLaXmlItem& source = LaCast<TLaXmlItem>(Source);
  inherited::Assign(Source);
  Name = source.Name;
  Value = source.Value;
  Parent = source.Parent;
  SetLeadingSpace(source.LeadingSpace());
  SetTrailingSpace(source.TrailingSpace());
  CharForms = source.CharForms;
}

// ---------------------------------------------------------------------------------------

VX_LA_REGISTER(TLaXmlAttribute);

double TLaXmlAttribute::AsFloat() const {
  return TLaString::StrToFloatDot(Value);
}

void TLaXmlAttribute::SetAsFloat(double V) {
  Value = TLaString::FloatToStrDot(V);
}

TDateTime TLaXmlAttribute::AsDateTime() const {
  return ParseTimeStamp(Value);
}

void TLaXmlAttribute::Assign(const TPersistent* Source) {
  const TLaXmlAttribute& source = LaCast<TLaXmlAttribute>(Source);
  inherited::Assign(Source);
  SetSpaceBeforeEqual(source.SpaceBeforeEqual());
  SetSpaceAfterEqual(source.SpaceAfterEqual());
  QuoteChar = source.QuoteChar;
  SetSpaceAfter(source.SpaceAfter());
}

bool TLaXmlAttribute::Equals(const TObject* Other) const {
  const auto* other = dynamic_cast<const TLaXmlAttribute*>(Other);
  return other != nullptr && CharForms == other->CharForms && Name == other->Name &&
         Value == other->Value && LeadingSpace() == other->LeadingSpace() &&
         TrailingSpace() == other->TrailingSpace() &&
         SpaceBeforeEqual() == other->SpaceBeforeEqual() &&
         SpaceAfterEqual() == other->SpaceAfterEqual() && SpaceAfter() == other->SpaceAfter() &&
         QuoteChar == other->QuoteChar;
}

// ---------------------------------------------------------------------------------------

VX_LA_REGISTER(TLaXmlAttributes);

TLaXmlAttribute* TLaXmlAttributes::Add(std::unique_ptr<TLaXmlAttribute> Attribute, int Index) {
  if (Find(Attribute->Name) != nullptr)
    throw Exception(Format(u"Element already contains %s attribute", {Attribute->Name}));
  Attribute->Parent = Owner;
  TLaXmlAttribute* raw = Attribute.get();
  if (Index < 0) {
    List().Add(std::move(Attribute));
  } else {
    List().Insert(Index, raw);
    Attribute.release();
  }
  return raw;
}

TLaXmlAttribute* TLaXmlAttributes::Append(std::unique_ptr<TLaXmlAttribute> Attribute) {
  Attribute->Parent = Owner;
  TLaXmlAttribute* raw = Attribute.get();
  List().Add(std::move(Attribute));
  return raw;
}

TLaXmlAttribute* TLaXmlAttributes::Find(std::u16string_view Name) const {
  for (TObject* item : List()) {
    auto* attribute = static_cast<TLaXmlAttribute*>(item);
    if (attribute->Name == Name) return attribute;
  }
  return nullptr;
}

TLaXmlAttribute* TLaXmlAttributes::Items(int Index) const {
  return static_cast<TLaXmlAttribute*>(List().Items(Index));
}

std::u16string TLaXmlAttributes::GetValue(std::u16string_view Name,
                                          const std::u16string& Default) const {
  const TLaXmlAttribute* attribute = Find(Name);
  return attribute ? attribute->Value : Default;
}

TLaXmlAttribute* TLaXmlAttributes::Create(const std::u16string& Name, int Index) {
  auto attribute = std::make_unique<TLaXmlAttribute>();
  attribute->Name = Name;
  return Add(std::move(attribute), Index);
}

void TLaXmlAttributes::SetValue(const std::u16string& Name, const std::u16string& Value, int Index,
                                bool SkipDefault, const std::u16string& Default) {
  if (Name.empty()) throw Exception(u"Empty attribute name");
  if (SkipDefault && Value == Default) return;
  if (TLaXmlAttribute* attribute = Find(Name)) {
    attribute->Value = Value;
    return;
  }
  auto attribute = std::make_unique<TLaXmlAttribute>();
  attribute->Name = Name;
  attribute->ChangeValue(Value);
  Add(std::move(attribute), Index);
}

double TLaXmlAttributes::GetFloat(std::u16string_view Name, double Default) const {
  const TLaXmlAttribute* attribute = Find(Name);
  return attribute ? attribute->AsFloat() : Default;
}

void TLaXmlAttributes::SetFloat(const std::u16string& Name, bool SkipDefault, double Default,
                                double Value) {
  if (SkipDefault && Value == Default) return;
  SetValue(Name, TLaString::FloatToStrDot(Value));
}

bool TLaXmlAttributes::GetBoolean(std::u16string_view Name, bool Default) const {
  const TLaXmlAttribute* attribute = Find(Name);
  if (attribute == nullptr || (attribute->Value != u"0" && attribute->Value != u"1"))
    return Default;
  return attribute->AsBoolean();
}

void TLaXmlAttributes::SetBoolean(const std::u16string& Name, bool Value, bool SkipDefault,
                                  bool Default) {
  if (SkipDefault && Value == Default) return;
  SetValue(Name, Value ? u"1" : u"0");
}

TDateTime TLaXmlAttributes::GetDateTime(std::u16string_view Name, TDateTime Default) const {
  const TLaXmlAttribute* attribute = Find(Name);
  return attribute ? attribute->AsDateTime() : Default;
}

std::u16string TLaXmlAttributes::GetXml(const std::u16string& Leading, TLaXmlOptions Options,
                                        TLaXmlEntityKinds Kinds, TLaXmlCharRefMode Mode,
                                        TLaXmlEntities& Entities) const {
  std::u16string result = Leading;
  if (result.empty() && Count() > 0) result = u" ";
  const bool preserve = Options.Contains(xoPreserveWhiteSpace);
  for (int i = 0; i < Count(); ++i) {
    const TLaXmlAttribute& a = *Items(i);
    TLaXmlCharStyles styles = ResolveCharForms(a.CharForms, kDefaultXmlCharStyles);
    // An attribute made by program code escapes its own quote.
    if (a.CharForms[scApos].Empty() && a.CharForms[scQuot].Empty())
      styles[a.QuoteChar == 1 ? scApos : scQuot] = csNamed;
    const char16_t quote = a.QuoteChar == 1 ? u'\'' : u'"';
    result += a.Name;
    if (preserve) result += a.SpaceBeforeEqual();
    result += u'=';
    if (preserve) result += a.SpaceAfterEqual();
    result += quote;
    result += Entities.Encode(preserve ? a.LeadingSpace() + a.Value + a.TrailingSpace() : a.Value,
                              Kinds, Mode, styles);
    result += quote;
    const std::u16string after = preserve ? a.SpaceAfter() : std::u16string();
    result += after;
    const bool spaceWritten = !after.empty();
    if (!spaceWritten && i + 1 < Count()) result += u' ';
  }
  return result;
}

// ---------------------------------------------------------------------------------------

VX_LA_REGISTER(TLaXmlElement);

TLaXmlElement::TLaXmlElement() {
  Attributes.Owner = this;
}

TLaXmlElement::TLaXmlElement(std::u16string ElementName, TLaXmlNodeType Type) : NodeType(Type) {
  Name = std::move(ElementName);
  Attributes.Owner = this;
}

TLaXmlElement::~TLaXmlElement() {
  if (ChildCount_ == 0) return;
  // Detach the descendants level by level and free each one childless.
  std::vector<std::unique_ptr<TLaXmlElement>> pending;
  const auto detach = [&pending](TLaXmlElement& Element) {
    for (int i = 0; i < Element.ChildCount_; ++i) pending.emplace_back(Element.Children_[i]);
    Element.ChildCount_ = 0;
    Element.Children_.reset();
  };
  detach(*this);
  while (!pending.empty()) {
    std::unique_ptr<TLaXmlElement> node = std::move(pending.back());
    pending.pop_back();
    detach(*node);
  }
}

void TLaXmlElement::ValueChanged() {
  if (NodeType == ntEmptyElement) {
    NodeType = ntElement;
    SetTagSpace(u"");
  }
}

void TLaXmlElement::CheckChildIndex(int Index, int Last) const {
  if (Index < 0 || Index > Last)
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

TLaXmlElement* TLaXmlElement::Children(int Index) const {
  CheckChildIndex(Index, ChildCount_ - 1);
  return Children_[Index];
}

void TLaXmlElement::GrowChildren() {
  const auto count = static_cast<unsigned>(ChildCount_);
  if (count != 0 && !std::has_single_bit(count)) return;
  auto grown = std::make_unique<TLaXmlElement*[]>(count == 0 ? 1 : 2 * size_t{count});
  std::copy(Children_.get(), Children_.get() + count, grown.get());
  Children_ = std::move(grown);
}

int TLaXmlElement::SameNameKind(TLaXmlNodeType Type) {
  switch (Type) {
    case ntEmptyElement:
    case ntElement:
      return 0;
    case ntCData:
      return 1;
    case ntText:
      return 2;
    default:
      return -1;
  }
}

TLaXmlElement* TLaXmlElement::InsertChild(std::unique_ptr<TLaXmlElement> Child, int Index) {
  if (Index >= 0) CheckChildIndex(Index, ChildCount_);
  GrowChildren();
  TLaXmlElement* child = Child.release();
  TLaXmlElement** children = Children_.get();
  if (Index < 0 || Index == ChildCount_) {
    children[ChildCount_] = child;
  } else {
    std::copy_backward(children + Index, children + ChildCount_, children + ChildCount_ + 1);
    children[Index] = child;
  }
  ++ChildCount_;
  child->Parent = this;
  child->SameNameIndex = 0;
  const int kind = SameNameKind(child->NodeType);
  if (kind < 0) return child;
  for (int i = ChildCount_ - 1; i >= 0; --i) {
    const TLaXmlElement* sibling = children[i];
    if (sibling == child || sibling->Name != child->Name || SameNameKind(sibling->NodeType) != kind)
      continue;
    child->SameNameIndex = sibling->SameNameIndex + 1;
    break;
  }
  return child;
}

TLaXmlElement* TLaXmlElement::AppendChild(std::unique_ptr<TLaXmlElement> Child,
                                          int ItsSameNameIndex) {
  GrowChildren();
  TLaXmlElement* child = Child.release();
  Children_[ChildCount_++] = child;
  child->Parent = this;
  child->SameNameIndex = ItsSameNameIndex;
  return child;
}

TLaXmlElement* TLaXmlElement::AddChild(std::unique_ptr<TLaXmlElement> Child, bool DropIfEmpty) {
  if (DropIfEmpty && Child->IsEmpty()) return nullptr;
  return InsertChild(std::move(Child), -1);
}

void TLaXmlElement::DeleteChild(int Index) {
  CheckChildIndex(Index, ChildCount_ - 1);
  std::unique_ptr<TLaXmlElement> child(Children_[Index]);
  TLaXmlElement** children = Children_.get();
  std::copy(children + Index + 1, children + ChildCount_, children + Index);
  // The last child takes its room along: a collapsed element keeps none.
  if (--ChildCount_ == 0) Children_.reset();
}

TLaXmlElement* TLaXmlElement::FindChild(std::u16string_view ChildName, int Index,
                                        std::u16string_view Language) {
  if (ChildName.empty()) return this;
  for (int i = 0; i < ChildCount(); ++i) {
    TLaXmlElement* child = Children(i);
    if (child->Name != ChildName) continue;
    if (Index != -1 && child->SameNameIndex != Index) continue;
    if (!Language.empty() && child->Attributes.GetValue(u"xml:lang") != Language) continue;
    return child;
  }
  return nullptr;
}

bool TLaXmlElement::PreserveSpace() const {
  const TLaXmlAttribute* space = Attributes.Find(u"xml:space");
  return space != nullptr && space->Value == u"preserve";
}

void TLaXmlElement::AssignNode(const TLaXmlElement& Source) {
  inherited::Assign(&Source);
  Attributes.Assign(&Source.Attributes);
  for (int i = 0; i < Attributes.Count(); ++i) Attributes.Items(i)->Parent = this;
  HasText = Source.HasText;
  NodeType = Source.NodeType;
  Included = Source.Included;
  SetTagSpace(Source.TagSpace());
  SetEndTagSpace(Source.EndTagSpace());
  SameNameIndex = Source.SameNameIndex;
}

void TLaXmlElement::Assign(const TPersistent* Source) {
  const TLaXmlElement& source = LaCast<TLaXmlElement>(Source);
  AssignNode(source);
  // The subtree is copied level by level with a list of pending pairs instead of a clone
  // per child, which would recurse once per level: a tree of any depth can be copied.
  struct TPending {
    const TLaXmlElement* From;
    TLaXmlElement* To;
  };
  std::vector<TPending> pending;
  const auto copyChildren = [&pending](const TLaXmlElement& From, TLaXmlElement& To, bool Append) {
    // Counted first: copying an element into itself must end.
    const int count = From.ChildCount();
    for (int i = 0; i < count; ++i) {
      const TLaXmlElement* child = From.Children(i);
      std::unique_ptr<TLaXmlElement> copy(
          static_cast<TLaXmlElement*>(child->CreateInstance().release()));
      copy->AssignNode(*child);
      // Below the top the siblings are copies too: their indexes stay as they were.
      TLaXmlElement* added = Append ? To.AppendChild(std::move(copy), child->SameNameIndex)
                                    : To.InsertChild(std::move(copy));
      if (child->ChildCount() > 0) pending.push_back({child, added});
    }
  };
  copyChildren(source, *this, false);
  while (!pending.empty()) {
    const TPending next = pending.back();
    pending.pop_back();
    copyChildren(*next.From, *next.To, true);
  }
}

}  // namespace vx
