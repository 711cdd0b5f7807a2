#include "ui/controls/CheckListBox.h"

namespace vx {

VX_CLASS_INFO(TCheckListBox,
              {prop::Event<&TCheckListBox::OnClickCheck>(u"OnClickCheck", kTypeNotifyEvent)});

TCheckListBox::TCheckListBox() {
  auto listChanged = std::move(Items()->OnChange);
  Items()->OnChange = [this, listChanged] {
    ItemsChanged();
    listChanged();
  };
}

const TCheckListBox::TItemState& TCheckListBox::State(int Index) const {
  // A bad index raises the items' own index error.
  static_cast<void>(Items()->Strings(Index));
  return States_[static_cast<size_t>(Index)];
}

TCheckListBox::TItemState& TCheckListBox::State(int Index) {
  static_cast<void>(Items()->Strings(Index));
  return States_[static_cast<size_t>(Index)];
}

void TCheckListBox::SetChecked(int Index, bool Value) {
  TItemState& state = State(Index);
  if (state.Checked == Value) return;
  state.Checked = Value;
  Invalidate();
}

void TCheckListBox::SetItemEnabled(int Index, bool Value) {
  TItemState& state = State(Index);
  if (state.Enabled == Value) return;
  state.Enabled = Value;
  Invalidate();
}

bool TCheckListBox::ClickCheck(int Index) {
  if (Index < 0 || Index >= Items()->Count() || !ItemEnabled(Index)) return false;
  SetChecked(Index, !Checked(Index));
  if (OnClickCheck) OnClickCheck(this);
  return true;
}

// The string list tells only that it changed. A state goes with the item of the same text
// (the first one not taken yet, in order), which follows adding, inserting, deleting and
// sorting. A list of the same length in which some text is new was rewritten in place (a
// translation): its states stay where they are.
void TCheckListBox::ItemsChanged() {
  const int count = Items()->Count();
  std::vector<TItemState> states(static_cast<size_t>(count));
  std::vector<bool> taken(States_.size(), false);
  bool allFound = true;
  for (int i = 0; i < count; ++i) {
    TItemState& state = states[static_cast<size_t>(i)];
    state.Text = Items()->Strings(i);
    bool found = false;
    for (size_t j = 0; j < States_.size() && !found; ++j)
      if (!taken[j] && States_[j].Text == state.Text) {
        taken[j] = true;
        state.Checked = States_[j].Checked;
        state.Enabled = States_[j].Enabled;
        found = true;
      }
    allFound = allFound && found;
  }
  if (!allFound && states.size() == States_.size())
    for (size_t i = 0; i < states.size(); ++i) {
      states[i].Checked = States_[i].Checked;
      states[i].Enabled = States_[i].Enabled;
    }
  States_ = std::move(states);
}

}  // namespace vx
