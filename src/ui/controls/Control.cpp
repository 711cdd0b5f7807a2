#include "ui/controls/Control.h"

#include <algorithm>
#include <map>

#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "ui/controls/Form.h"
#include "ui/controls/Screen.h"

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
        prop::Ord<&TControl::ParentBiDiMode, &TControl::SetParentBiDiMode>(u"ParentBiDiMode",
                                                                           kTypeBoolean),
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

namespace {

std::map<const TClassInfo*, TPeerFactory>& PeerFactories() {
  static std::map<const TClassInfo*, TPeerFactory> factories;
  return factories;
}

TBiDiMode& ApplicationBiDiModeValue() {
  static TBiDiMode mode = bdLeftToRight;
  return mode;
}

}  // namespace

void RegisterPeerFactory(const TClassInfo& Class, TPeerFactory Factory) {
  PeerFactories()[&Class] = Factory;
}

TPeerFactory FindPeerFactory(const TClassInfo& Class) {
  const auto& factories = PeerFactories();
  for (const TClassInfo* c = &Class; c; c = c->Parent()) {
    auto it = factories.find(c);
    if (it != factories.end()) return it->second;
  }
  return nullptr;
}

TBiDiMode ApplicationBiDiMode() {
  return ApplicationBiDiModeValue();
}

void SetApplicationBiDiMode(TBiDiMode Value) {
  if (ApplicationBiDiModeValue() == Value) return;
  ApplicationBiDiModeValue() = Value;
  for (int i = 0; i < Screen().FormCount(); ++i) {
    TCustomForm* form = Screen().Forms(i);
    if (form->ParentBiDiMode()) form->BiDiModeChanged();
  }
}

TControl::TControl() : Font_(std::make_unique<TFont>()) {
  Font_->OnChange = [this](TObject*) {
    // A font of its own, as a form description that sets Font.* means it.
    ParentFont_ = false;
    FontChanged();
  };
}

TControl::~TControl() {
  Peer_.reset();
  SetParent(nullptr);
}

void TControl::SetParent(TWinControl* Value) {
  if (Value == Parent_) return;
  CheckParent(Value);
  // A window cannot follow its control to another parent: it is made again there.
  DestroyHandle();
  if (Parent_) Parent_->RemoveControl(this);
  Parent_ = Value;
  if (Parent_) Parent_->InsertControl(this);
}

TComponent* TControl::ParentComponent() const {
  return Parent_;
}

void TControl::SetParentComponent(TComponent* Value) {
  if (auto* parent = dynamic_cast<TWinControl*>(Value)) SetParent(parent);
}

void TControl::CheckParent(const TWinControl* Value) const {
  // Parents never form a cycle, so this walk ends.
  for (const TControl* c = Value; c; c = c->Parent_)
    if (c == this) {
      const std::u16string name = Name().empty() ? ClassName() : Name();
      throw EInvalidOperation(Format(LoadResString(res::SControlParentCycle), {name}));
    }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == Left_ && ATop == Top_ && AWidth == Width_ && AHeight == Height_) return;
  Left_ = ALeft;
  Top_ = ATop;
  Width_ = AWidth;
  Height_ = AHeight;
  Changed(ccBounds);
}

void TControl::SetText(std::u16string Value) {
  if (Value == Text_) return;
  Text_ = std::move(Value);
  Changed(ccText);
}

void TControl::SetHint(std::u16string Value) {
  if (Value == Hint_) return;
  Hint_ = std::move(Value);
  Changed(ccHint);
}

void TControl::SetShowHint(bool Value) {
  if (Value == ShowHint_) return;
  ShowHint_ = Value;
  Changed(ccHint);
}

void TControl::SetVisible(bool Value) {
  if (Value == Visible_) return;
  Visible_ = Value;
  Changed(ccVisible);
}

void TControl::SetEnabled(bool Value) {
  if (Value == Enabled_) return;
  Enabled_ = Value;
  Changed(ccEnabled);
}

void TControl::SetColor(TColor Value) {
  if (Value == Color_) return;
  Color_ = Value;
  Changed(ccColor);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  ParentBiDiMode_ = false;
  if (Value == BiDiMode_) return;
  BiDiMode_ = Value;
  BiDiModeChanged();
}

void TControl::SetParentBiDiMode(bool Value) {
  if (Value == ParentBiDiMode_) return;
  ParentBiDiMode_ = Value;
  BiDiModeChanged();
}

TBiDiMode TControl::EffectiveBiDiMode() const {
  const TControl* c = this;
  while (c->ParentBiDiMode_) {
    if (!c->Parent_) return dynamic_cast<const TCustomForm*>(c) ? ApplicationBiDiMode() : c->BiDiMode_;
    c = c->Parent_;
  }
  return c->BiDiMode_;
}

void TControl::SetParentFont(bool Value) {
  if (Value == ParentFont_) return;
  ParentFont_ = Value;
  FontChanged();
}

const TFont& TControl::EffectiveFont() const {
  const TControl* c = this;
  while (c->ParentFont_ && c->Parent_) c = c->Parent_;
  return *c->Font_;
}

void TControl::FontChanged() {
  Changed(ccFont);
}

void TControl::BiDiModeChanged() {
  Changed(ccBiDiMode);
}

void TControl::HandleNeeded() {
  if (Peer_) return;
  if (Parent_ && !Parent_->HandleAllocated()) return;
  if (TPeerFactory factory = FindPeerFactory(ClassInfo())) Peer_ = factory(*this);
}

void TControl::DestroyHandle() {
  Peer_.reset();
}

void TControl::Notification(TComponent* Component, TOperation Operation) {
  TComponent::Notification(Component, Operation);
  if (Operation == opRemove && Component == Parent_) Parent_ = nullptr;
}

TWinControl::~TWinControl() {
  // Children reach back into this control while they are destroyed; their windows go
  // before this one's.
  DestroyHandle();
  DestroyComponents();
  for (TControl* child : Controls_) child->Parent_ = nullptr;
  Controls_.clear();
}

void TWinControl::RemoveControl(TControl* Control) {
  Controls_.erase(std::remove(Controls_.begin(), Controls_.end(), Control), Controls_.end());
}

void TWinControl::SetTabOrder(int Value) {
  if (Value == TabOrder_) return;
  TabOrder_ = Value;
  Changed(ccTabOrder);
}

void TWinControl::SetTabStop(bool Value) {
  if (Value == TabStop_) return;
  TabStop_ = Value;
  Changed(ccStyle);
}

void TWinControl::HandleNeeded() {
  const bool had = HandleAllocated();
  TControl::HandleNeeded();
  if (had || !HandleAllocated()) return;
  // Window controls in tab order first, so that the window order is the tab order; the
  // other controls keep their place relative to them through their peers.
  for (TWinControl* w : TabOrderedChildren()) w->HandleNeeded();
  for (TControl* c : Controls_) c->HandleNeeded();
}

void TWinControl::DestroyHandle() {
  for (TControl* c : Controls_) c->DestroyHandle();
  TControl::DestroyHandle();
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  for (TControl* c : Controls_)
    if (c->ParentFont()) c->FontChanged();
}

void TWinControl::BiDiModeChanged() {
  TControl::BiDiModeChanged();
  for (TControl* c : Controls_)
    if (c->ParentBiDiMode()) c->BiDiModeChanged();
}

std::vector<TWinControl*> TWinControl::TabOrderedChildren() const {
  std::vector<TWinControl*> children;
  for (TControl* c : Controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) children.push_back(w);
  std::stable_sort(
      children.begin(), children.end(),
      [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  return children;
}

void TWinControl::SetFocus() {
  if (Peer()) Peer()->SetFocus();
}

bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

TWinControl* TWinControl::FindFirstFocusable() const {
  for (TWinControl* w : TabOrderedChildren()) {
    if (w->TabStop() && w->CanFocus()) return w;
    if (w->Visible() && w->Enabled())
      if (TWinControl* inner = w->FindFirstFocusable()) return inner;
  }
  return nullptr;
}

void TWinControl::FlipChildren(bool AllLevels) {
  Mirrored_ = !Mirrored_;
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
