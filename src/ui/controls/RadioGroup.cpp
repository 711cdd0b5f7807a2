#include "ui/controls/RadioGroup.h"

#include <algorithm>
#include <cstdlib>

namespace vx {

VX_CLASS_INFO(TGroupButton, {});
VX_CLASS_INFO(
    TCustomRadioGroup,
    {
        prop::Ord<&TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns>(u"Columns",
                                                                               kTypeInteger),
        prop::Ord<&TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex>(u"ItemIndex",
                                                                                   kTypeInteger),
        prop::Object<&TCustomRadioGroup::Items>(u"Items"),
        prop::Event<&TCustomRadioGroup::OnClick>(u"OnClick", kTypeNotifyEvent),
    });
VX_CLASS_INFO(TRadioGroup, {});

TCustomRadioGroup* TGroupButton::Group() const {
  return dynamic_cast<TCustomRadioGroup*>(Parent());
}

int TGroupButton::Index() const {
  TCustomRadioGroup* group = Group();
  if (!group) return -1;
  for (int i = 0; i < group->ButtonCount(); ++i)
    if (group->Buttons(i) == this) return i;
  return -1;
}

bool TGroupButton::Checked() const {
  TCustomRadioGroup* group = Group();
  return group && group->ItemIndex() == Index() && Index() >= 0;
}

void TGroupButton::Click() {
  if (TCustomRadioGroup* group = Group(); group && Enabled()) group->SetItemIndex(Index());
}

TCustomRadioGroup::TCustomRadioGroup() : Items_(std::make_unique<TStringList>()) {
  Items_->OnChange = [this] { UpdateButtons(); };
}

TCustomRadioGroup::~TCustomRadioGroup() {
  // The buttons reach back into the group while they go.
  DestroyHandle();
  DestroyComponents();
  Buttons_.clear();
}

void TCustomRadioGroup::SetItemIndex(int Value) {
  if (ComponentState().Contains(csLoading)) {
    // The stream may name the index before the items: checked once loading is done.
    ItemIndex_ = Value;
    return;
  }
  Value = Value >= 0 && Value < Items_->Count() ? Value : -1;
  if (Value == ItemIndex_) return;
  ItemIndex_ = Value;
  UpdateChecks();
  if (OnClick) OnClick(this);
}

void TCustomRadioGroup::SetColumns(int Value) {
  Value = std::clamp(Value, 1, 16);
  if (Value == Columns_) return;
  Columns_ = Value;
  ArrangeButtons();
}

void TCustomRadioGroup::UpdateButtons() {
  const auto count = static_cast<size_t>(Items_->Count());
  while (Buttons_.size() > count) {
    TGroupButton* last = Buttons_.back();
    Buttons_.pop_back();
    DestroyComponent(last);
  }
  while (Buttons_.size() < count) {
    auto* button = Add(std::make_unique<TGroupButton>());
    button->SetParent(this);
    Buttons_.push_back(button);
  }
  for (size_t i = 0; i < count; ++i) Buttons_[i]->SetText(Items_->Strings(static_cast<int>(i)));
  if (ItemIndex_ >= Items_->Count() && !ComponentState().Contains(csLoading)) ItemIndex_ = -1;
  ArrangeButtons();
  UpdateChecks();
  for (TGroupButton* button : Buttons_) button->HandleNeeded();
}

void TCustomRadioGroup::UpdateChecks() {
  for (size_t i = 0; i < Buttons_.size(); ++i) {
    // The keyboard enters the group at its checked button, or the first.
    const int index = static_cast<int>(i);
    Buttons_[i]->SetTabStop(index == ItemIndex_ || (ItemIndex_ < 0 && index == 0));
    Buttons_[i]->Changed(ccState);
  }
}

// The caption takes a line at the top; the buttons share the rest, each column as wide as
// the group allows.
void TCustomRadioGroup::ArrangeButtons() {
  if (Buttons_.empty()) return;
  const int fontHeight = std::abs(EffectiveFont().Height());
  const int captionHeight = fontHeight + (fontHeight + 3) / 4;
  const int count = static_cast<int>(Buttons_.size());
  const int perColumn = (count + Columns_ - 1) / Columns_;
  const int buttonWidth = std::max((Width() - 10) / Columns_, 0);
  const int free = std::max(Height() - captionHeight - 5, 0);
  const int buttonHeight = free / perColumn;
  const int top = captionHeight + 1 + (free % perColumn) / 2;
  for (int i = 0; i < count; ++i) {
    int left = i / perColumn * buttonWidth + 8;
    if (Mirrored()) left = Width() - left - buttonWidth;
    Buttons_[static_cast<size_t>(i)]->SetBounds(left, top + i % perColumn * buttonHeight,
                                                buttonWidth, buttonHeight);
  }
}

void TCustomRadioGroup::Loaded() {
  TCustomGroupBox::Loaded();
  if (ItemIndex_ < -1 || ItemIndex_ >= Items_->Count()) ItemIndex_ = -1;
  UpdateChecks();
}

void TCustomRadioGroup::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomGroupBox::SetBounds(ALeft, ATop, AWidth, AHeight);
  ArrangeButtons();
}

void TCustomRadioGroup::FlipChildren(bool AllLevels) {
  TCustomGroupBox::FlipChildren(AllLevels);
  ArrangeButtons();
}

void TCustomRadioGroup::FontChanged() {
  TCustomGroupBox::FontChanged();
  ArrangeButtons();
}

}  // namespace vx
