#include "ui/ListBox.h"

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
              {prop::Ord<&TComboBox::Style, &TComboBox::SetStyle>(u"Style", kTypeComboBoxStyle)});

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

}  // namespace vx
