#include "ui/model/Component.h"

#include <algorithm>

#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"

namespace vx {

VX_CLASS_INFO(TComponent, {prop::Str<&TComponent::Name, &TComponent::SetName>(u"Name")});

namespace {

TGlobalComponentFinder& GlobalComponentFinder() {
  static TGlobalComponentFinder finder = nullptr;
  return finder;
}

}  // namespace

void SetGlobalComponentFinder(TGlobalComponentFinder Finder) {
  GlobalComponentFinder() = Finder;
}

TComponent* FindGlobalComponent(std::u16string_view Name) {
  const TGlobalComponentFinder finder = GlobalComponentFinder();
  return finder ? finder(Name) : nullptr;
}

bool IsValidIdent(std::u16string_view Name) {
  if (Name.empty()) return false;
  auto alpha = [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
  };
  if (!alpha(Name[0])) return false;
  return std::all_of(Name.begin(), Name.end(),
                     [&](char16_t c) { return alpha(c) || (c >= u'0' && c <= u'9'); });
}

TComponent::~TComponent() {
  DestroyComponents();
  while (!FreeNotifies_.empty()) {
    TComponent* other = FreeNotifies_.back();
    FreeNotifies_.pop_back();
    other->RemoveFreeNotification(this);
    other->Notification(this, opRemove);
  }
  if (Owner_) {
    // Destroyed directly rather than through the owner: leave its list.
    TComponent* owner = Owner_;
    auto it = std::find_if(owner->Components_.begin(), owner->Components_.end(),
                           [this](const auto& p) { return p.get() == this; });
    if (it != owner->Components_.end()) {
      it->release();
      owner->Components_.erase(it);
    }
  }
}

void TComponent::DestroyComponents() {
  State_.Include(csDestroying);
  // Each is reported to the rest while they still exist.
  while (!Components_.empty()) RemoveComponent(Components_.back().get()).reset();
}

void TComponent::SetName(std::u16string Value) {
  if (Value == Name_) return;
  if (!Value.empty() && !IsValidIdent(Value))
    throw EComponentError(Format(LoadResString(res::SInvalidName), {Value}));
  if (Owner_ && !Value.empty()) {
    TComponent* other = Owner_->FindComponent(Value);
    if (other && other != this)
      throw EComponentError(Format(LoadResString(res::SDuplicateName), {Value}));
  }
  Name_ = std::move(Value);
}

TComponent* TComponent::FindComponent(std::u16string_view Name) const {
  if (Name.empty()) return nullptr;
  for (const auto& c : Components_)
    if (SameText(c->Name_, Name)) return c.get();
  return nullptr;
}

int TComponent::ComponentIndex() const {
  if (!Owner_) return -1;
  for (size_t i = 0; i < Owner_->Components_.size(); ++i)
    if (Owner_->Components_[i].get() == this) return static_cast<int>(i);
  return -1;
}

TComponent* TComponent::InsertComponent(std::unique_ptr<TComponent> Component) {
  TComponent* c = Component.get();
  if (c->Owner_) throw EComponentError(u"Component already has an owner");
  if (!c->Name_.empty() && FindComponent(c->Name_))
    throw EComponentError(Format(LoadResString(res::SDuplicateName), {c->Name_}));
  Components_.push_back(std::move(Component));
  c->Owner_ = this;
  Notification(c, opInsert);
  return c;
}

std::unique_ptr<TComponent> TComponent::RemoveComponent(TComponent* Component) {
  auto it = std::find_if(Components_.begin(), Components_.end(),
                         [Component](const auto& p) { return p.get() == Component; });
  if (it == Components_.end()) return nullptr;
  Component->State_.Include(csDestroying);
  Notification(Component, opRemove);
  // The notification may not touch the list, but find the entry again to be safe.
  it = std::find_if(Components_.begin(), Components_.end(),
                    [Component](const auto& p) { return p.get() == Component; });
  std::unique_ptr<TComponent> result = std::move(*it);
  Components_.erase(it);
  result->Owner_ = nullptr;
  result->State_.Exclude(csDestroying);
  return result;
}

void TComponent::FreeNotification(TComponent* Component) {
  if (!Component || Component == this) return;
  if (std::find(FreeNotifies_.begin(), FreeNotifies_.end(), Component) == FreeNotifies_.end()) {
    FreeNotifies_.push_back(Component);
    Component->FreeNotification(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* Component) {
  auto it = std::find(FreeNotifies_.begin(), FreeNotifies_.end(), Component);
  if (it == FreeNotifies_.end()) return;
  FreeNotifies_.erase(it);
  Component->RemoveFreeNotification(this);
}

void TComponent::RemoveNotification(TComponent* Component) {
  RemoveFreeNotification(Component);
}

void TComponent::SetLoading(bool Value) {
  if (Value)
    State_.Include(csLoading);
  else
    State_.Exclude(csLoading);
}

void TComponent::SetDesigning(bool Value) {
  if (Value)
    State_.Include(csDesigning);
  else
    State_.Exclude(csDesigning);
}

void TComponent::Loaded() {
  State_.Exclude(csLoading);
}

void TComponent::Notification(TComponent* Component, TOperation Operation) {
  if (Operation == opRemove && Component) RemoveNotification(Component);
  for (const auto& c : Components_)
    if (c.get() != Component) c->Notification(Component, Operation);
}

}  // namespace vx
