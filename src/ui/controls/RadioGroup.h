// TRadioGroup: a group box with one radio button per item, of which the user checks one.
// The group makes its buttons (TGroupButton, owned by it) from Items and lays them out in
// Columns columns, filled top to bottom, the first column on the left (on the right while
// the group's children are mirrored).
#pragma once

#include <memory>

#include "ui/controls/GroupBox.h"

namespace vx {

class TCustomRadioGroup;

// One radio button of a radio group. The keyboard reaches the group through its checked
// button (the first one while none is checked); the arrow keys move between them.
class TGroupButton : public TWinControl {
  VX_COMPONENT(TGroupButton, TWinControl)

 public:
  TGroupButton() = default;
  TCustomRadioGroup* Group() const;
  int Index() const;
  bool Checked() const;
  // What the user's click (or arrow key) on the button does.
  void Click();
};

class TCustomRadioGroup : public TCustomGroupBox {
  VX_COMPONENT(TCustomRadioGroup, TCustomGroupBox)

 public:
  TCustomRadioGroup();
  ~TCustomRadioGroup() override;

  TStringList* Items() const { return Items_.get(); }
  // -1 while no button is checked; an index outside the items checks none. A change raises
  // OnClick, as a click would (not while the form stream sets it).
  int ItemIndex() const { return ItemIndex_; }
  void SetItemIndex(int Value);
  // 1 to 16.
  int Columns() const { return Columns_; }
  void SetColumns(int Value);
  int ButtonCount() const { return static_cast<int>(Buttons_.size()); }
  TGroupButton* Buttons(int Index) const { return Buttons_.at(static_cast<size_t>(Index)); }

  TNotifyEvent OnClick;

  void Loaded() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void FlipChildren(bool AllLevels) override;
  void FontChanged() override;

 private:
  void UpdateButtons();
  void ArrangeButtons();
  void UpdateChecks();

  std::unique_ptr<TStringList> Items_;
  std::vector<TGroupButton*> Buttons_;
  int ItemIndex_ = -1;
  int Columns_ = 1;
};

class TRadioGroup : public TCustomRadioGroup {
  VX_COMPONENT(TRadioGroup, TCustomRadioGroup)
};

}  // namespace vx
