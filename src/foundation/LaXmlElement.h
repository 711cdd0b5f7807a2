// The XML tree: TLaXmlItem, the common base of attributes and elements, TLaXmlAttribute with
// its typed views, TLaXmlAttributes (one element's attributes) and TLaXmlElement, the node
// class of every node type. Items keep the whitespace and escaping of the source so that a
// document can be written back almost as it was read.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/LaContainers.h"
#include "foundation/LaObject.h"
#include "foundation/LaXmlEntities.h"
#include "rtl/DateTime.h"
#include "rtl/EnumSet.h"

namespace vx {

enum TLaXmlOption {
  xoIgnoreEncoding,
  xoPreserveWhiteSpace,
  xoSplitValueSpace,
  xoAllowExternalEntities
};
using TLaXmlOptions = TEnumSet<TLaXmlOption>;

class TLaXmlElement;

// Whitespace kept for round trips. Nearly always empty or a blank or two, and there are
// several per node, so up to three code units stay in place and only a longer run takes a
// heap block: eight bytes instead of a string's thirty-two. Reads and compares like a
// string and converts to one.
class TLaXmlSpace {
  template <class T>
  static constexpr bool IsText = !std::is_same_v<std::remove_cvref_t<T>, TLaXmlSpace> &&
                                 std::is_convertible_v<const T&, std::u16string_view>;

 public:
  TLaXmlSpace() = default;
  TLaXmlSpace(std::u16string_view Text) { Set(Text); }
  TLaXmlSpace(const std::u16string& Text) { Set(Text); }
  TLaXmlSpace(const char16_t* Text) { Set(Text); }
  TLaXmlSpace(const TLaXmlSpace& Other) { Set(Other.View()); }
  TLaXmlSpace(TLaXmlSpace&& Other) noexcept { Swap(Other); }
  TLaXmlSpace& operator=(const TLaXmlSpace& Other) {
    if (this != &Other) *this = TLaXmlSpace(Other);
    return *this;
  }
  TLaXmlSpace& operator=(TLaXmlSpace&& Other) noexcept {
    Swap(Other);
    return *this;
  }
  ~TLaXmlSpace() { clear(); }

  bool empty() const {
    uint64_t bits;
    std::memcpy(&bits, Units_, sizeof bits);
    return bits == 0;
  }
  size_t size() const { return View().size(); }
  void clear();
  std::u16string_view View() const;
  operator std::u16string_view() const { return View(); }
  operator std::u16string() const { return std::u16string(View()); }

  template <class T>
    requires(IsText<T> || std::is_same_v<T, TLaXmlSpace>)
  friend bool operator==(const TLaXmlSpace& A, const T& B) {
    return A.View() == std::u16string_view(B);
  }
  friend std::u16string operator+(const TLaXmlSpace& A, const TLaXmlSpace& B) {
    return std::u16string(A.View()).append(B.View());
  }
  template <class T>
    requires IsText<T>
  friend std::u16string operator+(const TLaXmlSpace& A, const T& B) {
    return std::u16string(A.View()).append(std::u16string_view(B));
  }
  template <class T>
    requires IsText<T>
  friend std::u16string operator+(const T& A, const TLaXmlSpace& B) {
    return std::u16string(std::u16string_view(A)).append(B.View());
  }

 private:
  static constexpr size_t kInPlace = 3;
  // Units of a heap block before the text: its length.
  static constexpr size_t kHeader = sizeof(size_t) / sizeof(char16_t);

  void Set(std::u16string_view Text);
  void Swap(TLaXmlSpace& Other) noexcept;
  bool InPlace() const { return (Units_[0] & 1) != 0; }
  // The heap block, or nil when the text is in place or empty.
  char16_t* Block() const;

  // All zero when empty. In place, the first unit is 1 + 2 * length and the text
  // follows. Otherwise the units hold a pointer to a heap block (its length, then the
  // text): a char16_t pointer is even, and on these little-endian targets its lowest
  // byte is in the first unit, so that unit's lowest bit is clear.
  alignas(8) char16_t Units_[4] = {};
};

class TLaXmlItem : public TLaObject {
  VX_LA_CLASS(TLaXmlItem, TLaObject)

 public:
  std::u16string Name;
  std::u16string Value;
  TLaXmlElement* Parent = nullptr;  // not owned
  TLaXmlSpace LeadingSpace;
  TLaXmlSpace TrailingSpace;
  TLaXmlCharForms CharForms{};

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
  TLaXmlSpace SpaceBeforeEqual;
  TLaXmlSpace SpaceAfterEqual;
  TLaXmlSpace SpaceAfter;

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
  TLaXmlAttribute* Create(const std::u16string& Name, int Index);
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
  TLaXmlSpace TagSpace;
  TLaXmlSpace EndTagSpace;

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
  std::u16string GetContentText() const { return LeadingSpace + Value + TrailingSpace; }
  std::u16string GetEndTagText() const { return Name + EndTagSpace; }

 private:
  void CheckChildIndex(int Index, int Last) const;
  // Makes room for one more child.
  void GrowChildren();

  // The owned children, ChildCount_ of them. Room doubles, so it is at least the power
  // of two at or above the count and needs no field; no array means no children.
  std::unique_ptr<TLaXmlElement*[]> Children_;
};

}  // namespace vx
