// The XML tree: TLaXmlItem, the common base of attributes and elements, TLaXmlAttribute with
// its typed views, TLaXmlAttributes (one element's attributes) and TLaXmlElement, the node
// class of every node type. Items keep the whitespace and escaping of the source so that a
// document can be written back almost as it was read.
#pragma once

#include <memory>
#include <string>
#include <string_view>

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

class TLaXmlItem : public TLaObject {
  VX_LA_CLASS(TLaXmlItem, TLaObject)

 public:
  std::u16string Name;
  std::u16string Value;
  TLaXmlElement* Parent = nullptr;  // not owned
  std::u16string LeadingSpace;
  std::u16string TrailingSpace;
  TLaXmlCharForms CharForms{};

  virtual std::u16string GetValue() const = 0;
  virtual void SetValue(const std::u16string& NewValue) = 0;
  virtual void ValueChanged() {}
  // Stores NewValue and reports the change, when it differs.
  void ChangeValue(const std::u16string& NewValue);

  void Assign(const TPersistent* Source) override;
};

class TLaXmlAttribute : public TLaXmlItem {
  VX_LA_CLASS(TLaXmlAttribute, TLaXmlItem)

 public:
  std::u16string SpaceBeforeEqual;
  std::u16string SpaceAfterEqual;
  uint8_t QuoteChar = 0;  // 0 the double quotation mark, 1 the apostrophe
  std::u16string SpaceAfter;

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

  TLaXmlAttributes Attributes;
  bool HasText = false;
  TLaXmlNodeType NodeType = ntElement;
  bool Included = true;
  std::u16string TagSpace;
  std::u16string EndTagSpace;
  int SameNameIndex = 0;

  std::u16string GetValue() const override { return Value; }
  void SetValue(const std::u16string& NewValue) override { Value = NewValue; }
  // An empty-element tag given a value becomes an element with content.
  void ValueChanged() override;

  int ChildCount() const { return Children_ ? Children_->Count() : 0; }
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
  std::unique_ptr<TLaObjectList> Children_;
};

}  // namespace vx
