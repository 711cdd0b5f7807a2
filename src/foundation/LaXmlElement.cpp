#include "foundation/LaXmlElement.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "foundation/LaString.h"
#include "localization/LaUtils.h"
#include "rtl/Format.h"

namespace vx {

static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(TLaXmlSpace) == 8);

void TLaXmlSpace::Set(std::u16string_view Text) {
  if (Text.empty()) return;
  if (Text.size() <= kInPlace) {
    Units_[0] = static_cast<char16_t>(1 + 2 * Text.size());
    std::copy(Text.begin(), Text.end(), Units_ + 1);
    return;
  }
  const size_t length = Text.size();
  char16_t* block = new char16_t[kHeader + length];
  std::memcpy(block, &length, sizeof length);
  std::copy(Text.begin(), Text.end(), block + kHeader);
  std::memcpy(Units_, &block, sizeof block);
}

char16_t* TLaXmlSpace::Block() const {
  if (InPlace()) return nullptr;
  char16_t* block;
  std::memcpy(&block, Units_, sizeof block);
  return block;
}

void TLaXmlSpace::Swap(TLaXmlSpace& Other) noexcept {
  char16_t units[4];
  std::copy(Units_, Units_ + 4, units);
  std::copy(Other.Units_, Other.Units_ + 4, Units_);
  std::copy(units, units + 4, Other.Units_);
}

void TLaXmlSpace::clear() {
  delete[] Block();
  std::fill(Units_, Units_ + 4, u'\0');
}

std::u16string_view TLaXmlSpace::View() const {
  if (InPlace()) return {Units_ + 1, static_cast<size_t>(Units_[0] >> 1)};
  const char16_t* block = Block();
  if (block == nullptr) return {};
  size_t length;
  std::memcpy(&length, block, sizeof length);
  return {block + kHeader, length};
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
  LeadingSpace = source.LeadingSpace;
  TrailingSpace = source.TrailingSpace;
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
  SpaceBeforeEqual = source.SpaceBeforeEqual;
  SpaceAfterEqual = source.SpaceAfterEqual;
  QuoteChar = source.QuoteChar;
  SpaceAfter = source.SpaceAfter;
}

bool TLaXmlAttribute::Equals(const TObject* Other) const {
  const auto* other = dynamic_cast<const TLaXmlAttribute*>(Other);
  return other != nullptr && CharForms == other->CharForms && Name == other->Name &&
         Value == other->Value && LeadingSpace == other->LeadingSpace &&
         TrailingSpace == other->TrailingSpace && SpaceBeforeEqual == other->SpaceBeforeEqual &&
         SpaceAfterEqual == other->SpaceAfterEqual && SpaceAfter == other->SpaceAfter &&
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
    if (preserve) result += a.SpaceBeforeEqual;
    result += u'=';
    if (preserve) result += a.SpaceAfterEqual;
    result += quote;
    result += Entities.Encode(preserve ? a.LeadingSpace + a.Value + a.TrailingSpace : a.Value,
                              Kinds, Mode, styles);
    result += quote;
    const bool spaceWritten = preserve && !a.SpaceAfter.empty();
    if (spaceWritten) result += a.SpaceAfter;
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
    TagSpace.clear();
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

namespace {

bool IsCounted(TLaXmlNodeType Type) {
  return Type == ntCData || Type == ntEmptyElement || Type == ntElement || Type == ntText;
}

bool IsElementType(TLaXmlNodeType Type) {
  return Type == ntEmptyElement || Type == ntElement;
}

}  // namespace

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
  if (IsCounted(child->NodeType)) {
    for (int i = ChildCount_ - 1; i >= 0; --i) {
      const TLaXmlElement* sibling = children[i];
      if (sibling == child || sibling->Name != child->Name) continue;
      if (sibling->NodeType != child->NodeType &&
          !(IsElementType(sibling->NodeType) && IsElementType(child->NodeType)))
        continue;
      child->SameNameIndex = sibling->SameNameIndex + 1;
      break;
    }
  }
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

void TLaXmlElement::Assign(const TPersistent* Source) {
  const TLaXmlElement& source = LaCast<TLaXmlElement>(Source);
  inherited::Assign(Source);
  Attributes.Assign(&source.Attributes);
  for (int i = 0; i < Attributes.Count(); ++i) Attributes.Items(i)->Parent = this;
  HasText = source.HasText;
  NodeType = source.NodeType;
  Included = source.Included;
  TagSpace = source.TagSpace;
  EndTagSpace = source.EndTagSpace;
  SameNameIndex = source.SameNameIndex;
  for (int i = 0; i < source.ChildCount(); ++i) {
    std::unique_ptr<TLaObject> copy = source.Children(i)->Clone();
    InsertChild(std::unique_ptr<TLaXmlElement>(static_cast<TLaXmlElement*>(copy.release())));
  }
}

}  // namespace vx
