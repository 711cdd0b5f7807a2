// The XML tree: TLaXmlItem, the common base of attributes and elements, TLaXmlAttribute with
// its typed views, TLaXmlAttributes (one element's attributes) and TLaXmlElement, the node
// class of every node type. Items keep the whitespace and escaping of the source so that a
// document can be written back almost as it was read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/LaContainers.h"
#include "foundation/LaObject.h"
#include "rtl/DateTime.h"
#include "rtl/EnumSet.h"
#include "xml/LaXmlEntities.h"

namespace vx {

enum TLaXmlOption {
  xoIgnoreEncoding,
  xoPreserveWhiteSpace,
  xoSplitValueSpace,
  xoAllowExternalEntities
};
using TLaXmlOptions = TEnumSet<TLaXmlOption>;

class TLaXmlElement;

// The whitespace one item kept from the source for round trips, in up to kSlots slots
// (around the value, around the "=", in the tags...). Nearly every run is a line break
// followed by blanks or tabs, or nothing at all, so all slots of such an item pack into
// one word; any other run moves them all to a heap block. A tree holds one per node, so
// this is eight bytes where separate strings took a hundred and sixty.
class TLaXmlSpaces {
 public:
  static constexpr int kSlots = 5;

  TLaXmlSpaces() = default;
  TLaXmlSpaces(const TLaXmlSpaces& Other);
  TLaXmlSpaces(TLaXmlSpaces&& Other) noexcept : Bits_(Other.Bits_) { Other.Bits_ = 0; }
  TLaXmlSpaces& operator=(const TLaXmlSpaces& Other);
  TLaXmlSpaces& operator=(TLaXmlSpaces&& Other) noexcept {
    std::swap(Bits_, Other.Bits_);
    return *this;
  }
  ~TLaXmlSpaces();

  std::u16string Get(int Slot) const;
  void Set(int Slot, std::u16string_view Text);
  bool Empty(int Slot) const;

 private:
  struct TBlock;

  TBlock* Block() const;

  // Zero when every slot is empty. With the lowest bit set, slot i is the 12-bit code at
  // bit 1 + 12 i: a count of blanks or tabs (9 bits), whether they are tabs (1 bit) and
  // the line break before them (2 bits: none, LF, CR LF, CR). Otherwise a TBlock*.
  uint64_t Bits_ = 0;
};

class TLaXmlItem : public TLaObject {
  VX_LA_CLASS(TLaXmlItem, TLaObject)

 public:
  std::u16string Name;
  std::u16string Value;
  TLaXmlElement* Parent = nullptr;  // not owned

 protected:
  // Slots of Spaces_; descendants number theirs from kFirstOwnSpace.
  enum { kLeading, kTrailing, kFirstOwnSpace };

  // Before CharForms, so that the small fields of descendants fill the room after it.
  TLaXmlSpaces Spaces_;

 public:
  TLaXmlCharForms CharForms{};

  // The whitespace that stood before and after the value in the source.
  std::u16string LeadingSpace() const { return Spaces_.Get(kLeading); }
  void SetLeadingSpace(std::u16string_view Space) { Spaces_.Set(kLeading, Space); }
  std::u16string TrailingSpace() const { return Spaces_.Get(kTrailing); }
  void SetTrailingSpace(std::u16string_view Space) { Spaces_.Set(kTrailing, Space); }

  virtual std::u16string GetValue() const = 0;
  virtual void SetValue(const std::u16string& NewValue) = 0;
  virtual void ValueChanged() {}
  // Stores NewValue and reports the change, when it differs.
  void ChangeValue(const std::u16string& NewValue);
  void ChangeValue(std::u16string&& NewValue);

  void Assign(const TPersistent* Source) override;
};

class TLaXmlAttribute : public TLaXmlItem {
  VX_LA_CLASS(TLaXmlAttribute, TLaXmlItem)

 public:
  uint8_t QuoteChar = 0;  // 0 the double quotation mark, 1 the apostrophe

  // The whitespace before and after the "=", and after the closing quote.
  std::u16string SpaceBeforeEqual() const { return Spaces_.Get(kBeforeEqual); }
  void SetSpaceBeforeEqual(std::u16string_view Space) { Spaces_.Set(kBeforeEqual, Space); }
  std::u16string SpaceAfterEqual() const { return Spaces_.Get(kAfterEqual); }
  void SetSpaceAfterEqual(std::u16string_view Space) { Spaces_.Set(kAfterEqual, Space); }
  std::u16string SpaceAfter() const { return Spaces_.Get(kAfter); }
  void SetSpaceAfter(std::u16string_view Space) { Spaces_.Set(kAfter, Space); }

  std::u16string GetValue() const override { return Value; }
  void SetValue(const std::u16string& NewValue) override { Value = NewValue; }

  double AsFloat() const;
  void SetAsFloat(double V);
  // True unless the value is exactly "0".
  bool AsBoolean() const { return Value != u"0"; }
  void SetAsBoolean(bool V) { Value = V ? u"1" : u"0"; }
  // "yyyymmddhhnnsszzz"; the empty value is the zero date-time.
  TDateTime AsDateTime() const;

  void Assign(const TPersistent* Source) override;
  bool Equals(const TObject* Other) const override;

 private:
  enum { kBeforeEqual = kFirstOwnSpace, kAfterEqual, kAfter };
};

class TLaXmlAttributes : public TLaObjects {
  VX_LA_CLASS(TLaXmlAttributes, TLaObjects)

 public:
  TLaXmlElement* Owner = nullptr;

  // Raises Exception "Element already contains %s attribute" (and keeps ownership with the
  // caller) when the name is taken. Index -1 appends.
  TLaXmlAttribute* Add(std::unique_ptr<TLaXmlAttribute> Attribute, int Index = -1);
  TLaXmlAttribute* Find(std::u16string_view Name) const;
  TLaXmlAttribute* Items(int Index) const;

  std::u16string GetValue(std::u16string_view Name, const std::u16string& Default = u"") const;
  void SetValue(const std::u16string& Name, const std::u16string& Value, int Index = -1,
                bool SkipDefault = false, const std::u16string& Default = u"");
  double GetFloat(std::u16string_view Name, double Default) const;
  void SetFloat(const std::u16string& Name, bool SkipDefault, double Default, double Value);
  bool GetBoolean(std::u16string_view Name, bool Default) const;
  void SetBoolean(const std::u16string& Name, bool Value, bool SkipDefault, bool Default);
  TDateTime GetDateTime(std::u16string_view Name, TDateTime Default) const;

  // The attributes as markup; Leading opens it (one space when empty and there are any).
  std::u16string GetXml(const std::u16string& Leading, TLaXmlOptions Options,
                        TLaXmlEntityKinds Kinds, TLaXmlCharRefMode Mode,
                        TLaXmlEntities& Entities) const;

 private:
  friend class TLaXmlFile;

  TLaXmlAttribute* Create(const std::u16string& Name, int Index);
  // Add at the end without the duplicate check, for a reader that made it already.
  TLaXmlAttribute* Append(std::unique_ptr<TLaXmlAttribute> Attribute);
};

class TLaXmlElement : public TLaXmlItem {
  VX_LA_CLASS(TLaXmlElement, TLaXmlItem)

 public:
  TLaXmlElement();
  explicit TLaXmlElement(std::u16string Name, TLaXmlNodeType NodeType = ntElement);
  // Frees the subtree without recursing, so any depth is safe.
  ~TLaXmlElement() override;

  bool HasText = false;
  TLaXmlNodeType NodeType = ntElement;
  bool Included = true;
  int SameNameIndex = 0;

 private:
  // Here rather than below: it fills the room the small fields above leave.
  int ChildCount_ = 0;

 public:
  TLaXmlAttributes Attributes;

  // The whitespace after the name in the start tag, and before the ">" of the end tag.
  std::u16string TagSpace() const { return Spaces_.Get(kTagSpace); }
  void SetTagSpace(std::u16string_view Space) { Spaces_.Set(kTagSpace, Space); }
  std::u16string EndTagSpace() const { return Spaces_.Get(kEndTagSpace); }
  void SetEndTagSpace(std::u16string_view Space) { Spaces_.Set(kEndTagSpace, Space); }

  std::u16string GetValue() const override { return Value; }
  void SetValue(const std::u16string& NewValue) override { Value = NewValue; }
  // An empty-element tag given a value becomes an element with content.
  void ValueChanged() override;

  int ChildCount() const { return ChildCount_; }
  TLaXmlElement* Children(int Index) const;
  TLaXmlElement* InsertChild(std::unique_ptr<TLaXmlElement> Child, int Index = -1);
  // Drops (frees) a child with neither children nor attributes when DropIfEmpty; returns
  // the child kept, or nil.
  TLaXmlElement* AddChild(std::unique_ptr<TLaXmlElement> Child, bool DropIfEmpty = false);
  void DeleteChild(int Index);
  bool IsEmpty() const { return ChildCount() == 0 && Attributes.Count() == 0; }
  TLaXmlElement* FindChild(std::u16string_view Name, int Index = -1,
                           std::u16string_view Language = u"");
  bool PreserveSpace() const;

  void Assign(const TPersistent* Source) override;
  std::u16string GetContentText() const { return LeadingSpace() + Value + TrailingSpace(); }
  std::u16string GetEndTagText() const { return Name + EndTagSpace(); }

 private:
  enum { kTagSpace = kFirstOwnSpace, kEndTagSpace };

  friend class TLaXmlFile;

  // The class of siblings among which a child of this type counts its SameNameIndex (the
  // two element types count together), or -1 for a type that is not counted.
  static int SameNameKind(TLaXmlNodeType Type);
  // InsertChild at the end, for a reader that knows the child's index already.
  TLaXmlElement* AppendChild(std::unique_ptr<TLaXmlElement> Child, int ItsSameNameIndex);
  void CheckChildIndex(int Index, int Last) const;
  // Assign without the children: the item fields, attributes, types and spaces.
  void AssignNode(const TLaXmlElement& Source);
  // Makes room for one more child.
  void GrowChildren();

  // The owned children, ChildCount_ of them. Room doubles, so it is at least the power
  // of two at or above the count and needs no field; no array means no children.
  std::unique_ptr<TLaXmlElement*[]> Children_;
};

}  // namespace vx
