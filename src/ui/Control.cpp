#include "ui/Control.h"

#include <algorithm>

namespace vx {

namespace {

constexpr std::u16string_view kAlignNames[] = {u"alNone", u"alTop",   u"alBottom",
                                               u"alLeft", u"alRight", u"alClient"};
constexpr std::u16string_view kAlignmentNames[] = {u"taLeftJustify", u"taRightJustify",
                                                   u"taCenter"};
constexpr std::u16string_view kBiDiModeNames[] = {
    u"bdLeftToRight", u"bdRightToLeft", u"bdRightToLeftNoAlign", u"bdRightToLeftReadingOnly"};

}  // namespace

const TTypeInfo kTypeAlign{u"TAlign", tkEnumeration, 0, 5, kAlignNames};
const TTypeInfo kTypeAlignment{u"TAlignment", tkEnumeration, 0, 2, kAlignmentNames};
const TTypeInfo kTypeBiDiMode{u"TBiDiMode", tkEnumeration, 0, 3, kBiDiModeNames};

VX_CLASS_INFO(
    TControl,
    {
        prop::Ord<&TControl::Align, &TControl::SetAlign>(u"Align", kTypeAlign),
        prop::Ord<&TControl::BiDiMode, &TControl::SetBiDiMode>(u"BiDiMode", kTypeBiDiMode),
        prop::Ord<&TControl::Color, &TControl::SetColor>(u"Color", kTypeColor),
        prop::Ord<&TControl::Cursor, &TControl::SetCursor>(u"Cursor", kTypeCursor),
        prop::Ord<&TControl::Enabled, &TControl::SetEnabled>(u"Enabled", kTypeBoolean),
        prop::Object<&TControl::Font>(u"Font"),
        prop::Ord<&TControl::Height, &TControl::SetHeight>(u"Height", kTypeInteger),
        prop::Str<&TControl::Hint, &TControl::SetHint>(u"Hint"),
        prop::Ord<&TControl::Left, &TControl::SetLeft>(u"Left", kTypeInteger),
        prop::Ord<&TControl::ParentFont, &TControl::SetParentFont>(u"ParentFont", kTypeBoolean),
        prop::Ord<&TControl::ShowHint, &TControl::SetShowHint>(u"ShowHint", kTypeBoolean),
        prop::Ord<&TControl::Tag, &TControl::SetTag>(u"Tag", kTypeInteger),
        prop::Ord<&TControl::Top, &TControl::SetTop>(u"Top", kTypeInteger),
        prop::Ord<&TControl::Visible, &TControl::SetVisible>(u"Visible", kTypeBoolean),
        prop::Ord<&TControl::Width, &TControl::SetWidth>(u"Width", kTypeInteger),
    });

VX_CLASS_INFO(
    TWinControl,
    {
        prop::Ord<&TWinControl::TabOrder, &TWinControl::SetTabOrder>(u"TabOrder", kTypeInteger),
        prop::Ord<&TWinControl::TabStop, &TWinControl::SetTabStop>(u"TabStop", kTypeBoolean),
    });

TControl::TControl() : Font_(std::make_unique<TFont>()) {}

TControl::~TControl() {
  SetParent(nullptr);
}

void TControl::SetParent(TWinControl* Value) {
  if (Value == Parent_) return;
  if (Parent_) Parent_->RemoveControl(this);
  Parent_ = Value;
  if (Parent_) Parent_->InsertControl(this);
}

void TControl::SetText(std::u16string Value) {
  Text_ = std::move(Value);
}

void TControl::Notification(TComponent* Component, TOperation Operation) {
  TComponent::Notification(Component, Operation);
  if (Operation == opRemove && Component == Parent_) Parent_ = nullptr;
}

TWinControl::~TWinControl() {
  // Children reach back into this control while they are destroyed.
  DestroyComponents();
  for (TControl* child : Controls_) child->Parent_ = nullptr;
  Controls_.clear();
}

void TWinControl::RemoveControl(TControl* Control) {
  Controls_.erase(std::remove(Controls_.begin(), Controls_.end(), Control), Controls_.end());
}

bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

TWinControl* TWinControl::FindFirstFocusable() const {
  std::vector<TWinControl*> children;
  for (TControl* c : Controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) children.push_back(w);
  std::stable_sort(
      children.begin(), children.end(),
      [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (TWinControl* w : children) {
    if (w->TabStop() && w->CanFocus()) return w;
    if (w->Visible() && w->Enabled())
      if (TWinControl* inner = w->FindFirstFocusable()) return inner;
  }
  return nullptr;
}

void TWinControl::FlipChildren(bool AllLevels) {
  const int width = ClientWidth();
  for (TControl* c : Controls_) {
    c->SetLeft(width - c->Left() - c->Width());
    if (c->Align() == alLeft)
      c->SetAlign(alRight);
    else if (c->Align() == alRight)
      c->SetAlign(alLeft);
    if (AllLevels)
      if (auto* w = dynamic_cast<TWinControl*>(c)) w->FlipChildren(true);
  }
}

}  // namespace vx
