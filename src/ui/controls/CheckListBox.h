// TCheckListBox: a list box with a check box in front of every item. Items may be disabled:
// they show grey and the user cannot check or uncheck them.
#pragma once

#include <vector>

#include "ui/controls/ListBox.h"

namespace vx {

class TCheckListBox : public TListBox {
  VX_COMPONENT(TCheckListBox, TListBox)

 public:
  TCheckListBox();

  // Indexes outside the items raise EListError, as the items do.
  bool Checked(int Index) const { return State(Index).Checked; }
  void SetChecked(int Index, bool Value);
  bool ItemEnabled(int Index) const { return State(Index).Enabled; }
  void SetItemEnabled(int Index, bool Value);

  // What the user's click on an item's check box (or Space on it) does: an enabled item
  // changes its check and OnClickCheck is raised; a disabled one stays as it is. Returns
  // whether the item changed.
  bool ClickCheck(int Index);

  TNotifyEvent OnClickCheck;

 private:
  struct TItemState {
    std::u16string Text;
    bool Checked = false;
    bool Enabled = true;
  };
  const TItemState& State(int Index) const;
  TItemState& State(int Index);
  // The states follow their items when the items change (see the .cpp).
  void ItemsChanged();

  std::vector<TItemState> States_;
};

}  // namespace vx
