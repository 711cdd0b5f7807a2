// TCustomListControl and TListBox: controls that show a string list and select one item.
// The items are a TStringList the control owns; the translator rewrites them in place and
// keeps the selection.
#pragma once

#include <memory>

#include "ui/Button.h"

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
    Style_ = Value;
    Changed(ccStyle);
  }

 private:
  TComboBoxStyle Style_ = csDropDown;
};

}  // namespace vx
