// TCustomListControl, TListBox and TComboBox: controls that show a string list and select
// one item. The items are a TStringList the control owns; the translator rewrites them in
// place and keeps the selection.
#pragma once

#include <memory>

#include "ui/controls/Button.h"

namespace vx {

class TCustomListControl : public TWinControl {
  VX_COMPONENT(TCustomListControl, TWinControl)

 public:
  TCustomListControl();
  ~TCustomListControl() override;

  TStringList* Items() const { return Items_.get(); }
  // -1 when nothing is selected; an index outside the items selects nothing.
  int ItemIndex() const { return ItemIndex_; }
  void SetItemIndex(int Value);
  // What the user's selecting an item does: selects it and raises OnClick.
  void Select(int Index);

  TNotifyEvent OnClick;

 private:
  std::unique_ptr<TStringList> Items_;
  int ItemIndex_ = -1;
};

class TListBox : public TCustomListControl {
  VX_COMPONENT(TListBox, TCustomListControl)

 public:
  bool Sorted() const { return Items()->Sorted(); }
  void SetSorted(bool Value) {
    Items()->SetSorted(Value);
    Changed(ccItems);
  }
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };
extern const TTypeInfo kTypeComboBoxStyle;

class TComboBox : public TCustomListControl {
  VX_COMPONENT(TComboBox, TCustomListControl)

 public:
  TComboBoxStyle Style() const { return Style_; }
  void SetStyle(TComboBoxStyle Value) {
    if (Value == Style_) return;
    Style_ = Value;
    Changed(ccStyle);
  }
  // How many items the open list shows before it scrolls.
  int DropDownCount() const { return DropDownCount_; }
  void SetDropDownCount(int Value);

  // What the user's pick of an item does: selects it, shows its text, raises OnChange and
  // OnClick. An index outside the items is ignored.
  void Pick(int Index);
  // What the user's typing in the edit field does (csDropDown, csSimple): sets the text,
  // selects the item of that text (letter case ignored, as the items compare) or none, and
  // raises OnChange when the text differs.
  void Change(std::u16string Value);

  TNotifyEvent OnChange;

 private:
  TComboBoxStyle Style_ = csDropDown;
  int DropDownCount_ = 8;
};

}  // namespace vx
