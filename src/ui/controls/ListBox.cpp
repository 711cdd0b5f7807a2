#include "ui/controls/ListBox.h"

#include <algorithm>

namespace vx {

namespace {

constexpr std::u16string_view kComboBoxStyleNames[] = {u"csDropDown", u"csSimple",
                                                       u"csDropDownList"};

}  // namespace

const TTypeInfo kTypeComboBoxStyle{u"TComboBoxStyle", tkEnumeration, 0, 2, kComboBoxStyleNames};

VX_CLASS_INFO(TCustomListControl,
              {
                  prop::Ord<&TCustomListControl::ItemIndex, &TCustomListControl::SetItemIndex>(
                      u"ItemIndex", kTypeInteger),
                  prop::Object<&TCustomListControl::Items>(u"Items"),
                  prop::Event<&TCustomListControl::OnClick>(u"OnClick", kTypeNotifyEvent),
              });
VX_CLASS_INFO(TListBox,
              {prop::Ord<&TListBox::Sorted, &TListBox::SetSorted>(u"Sorted", kTypeBoolean)});
VX_CLASS_INFO(TComboBox,
              {
                  prop::Ord<&TComboBox::DropDownCount, &TComboBox::SetDropDownCount>(
                      u"DropDownCount", kTypeInteger),
                  prop::Event<&TComboBox::OnChange>(u"OnChange", kTypeNotifyEvent),
                  prop::Ord<&TComboBox::Style, &TComboBox::SetStyle>(u"Style", kTypeComboBoxStyle),
                  prop::Str<&TControl::Text, &TControl::SetText>(u"Text"),
              });

TCustomListControl::TCustomListControl() : Items_(std::make_unique<TStringList>()) {
  SetTabStop(true);
  SetColor(clWindow);
  Items_->OnChange = [this] {
    if (ItemIndex_ >= Items_->Count()) ItemIndex_ = -1;
    Changed(ccItems);
  };
}

TCustomListControl::~TCustomListControl() = default;

void TCustomListControl::SetItemIndex(int Value) {
  Value = Value >= 0 && Value < Items_->Count() ? Value : -1;
  if (Value == ItemIndex_) return;
  ItemIndex_ = Value;
  Changed(ccState);
}

void TCustomListControl::Select(int Index) {
  SetItemIndex(Index);
  if (OnClick) OnClick(this);
}

void TComboBox::SetDropDownCount(int Value) {
  Value = std::max(Value, 1);
  if (Value == DropDownCount_) return;
  DropDownCount_ = Value;
  Changed(ccBounds);
}

void TComboBox::Pick(int Index) {
  if (Index < 0 || Index >= Items()->Count()) return;
  SetItemIndex(Index);
  SetText(Items()->Strings(Index));
  if (OnChange) OnChange(this);
  if (OnClick) OnClick(this);
}

void TComboBox::Change(std::u16string Value) {
  if (Value == Text()) return;
  const int index = Items()->IndexOf(Value);
  SetText(std::move(Value));
  SetItemIndex(index);
  if (OnChange) OnChange(this);
}

}  // namespace vx
