// TComponent: a named object with an owner that owns its components, in creation order.
//
// Ownership is held by the owner: InsertComponent takes the component's unique_ptr, and
// destroying the owner destroys what it owns (the last created first). A component that is
// removed or destroyed is reported to its owner's components and to every component that
// asked for a free notification, so that nobody keeps a reference to it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/EnumSet.h"
#include "ui/model/TypInfo.h"

namespace vx {

VX_DECLARE_EXCEPTION(EComponentError, Exception);

enum TOperation { opInsert, opRemove };
enum TComponentStateItem { csLoading, csReading, csDestroying, csDesigning, csInline };
using TComponentState = TEnumSet<TComponentStateItem>;

class TComponent : public TPersistent {
  VX_PUBLISHED(TComponent, TPersistent)

 public:
  TComponent() = default;
  ~TComponent() override;

  virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }

  const std::u16string& Name() const { return Name_; }
  // Raises EComponentError for a name that is no identifier, or that another component of
  // the same owner has.
  void SetName(std::u16string Value);
  // Not owned; nullptr for a root.
  TComponent* Owner() const { return Owner_; }

  int ComponentCount() const { return static_cast<int>(Components_.size()); }
  TComponent* Components(int Index) const {
    return Components_.at(static_cast<size_t>(Index)).get();
  }
  // The owned component of that name (ASCII case ignored), or nullptr. An empty name finds
  // nothing.
  TComponent* FindComponent(std::u16string_view Name) const;
  int ComponentIndex() const;

  // Takes ownership of Component and appends it; returns it. Raises EComponentError when
  // its name is taken.
  TComponent* InsertComponent(std::unique_ptr<TComponent> Component);
  template <class T>
  T* Add(std::unique_ptr<T> Component) {
    T* raw = Component.get();
    InsertComponent(std::move(Component));
    return raw;
  }
  // Gives an owned component back to the caller (its owner becomes nullptr), after the
  // owner's components have been told it is removed.
  std::unique_ptr<TComponent> RemoveComponent(TComponent* Component);
  // Destroys an owned component.
  void DestroyComponent(TComponent* Component) { RemoveComponent(Component).reset(); }

  // Asks to be told (Notification opRemove) when Component goes, whoever owns it.
  void FreeNotification(TComponent* Component);
  void RemoveFreeNotification(TComponent* Component);

  TComponentState ComponentState() const { return State_; }
  void SetLoading(bool Value);
  void SetDesigning(bool Value);
  bool Destroying() const { return State_.Contains(csDestroying); }
  bool Designing() const { return State_.Contains(csDesigning); }

  // Where a form stream nests the component: the component it sits in (a control's parent
  // control), or nullptr. A component without such a place has none, and putting it in
  // one leaves it as it is; a control takes a parent that can hold it.
  virtual TComponent* ParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent* Parent) { (void)Parent; }

  // Called once the component and its references have been read from a form stream.
  virtual void Loaded();
  // Called for insertions into and removals from the owner, and for free notifications.
  // Passes the news on to the owned components.
  virtual void Notification(TComponent* Component, TOperation Operation);

 protected:
  // Marks the component as being destroyed and destroys what it owns, the last created
  // first. A class whose owned components reach back into it (a control's children) calls
  // this first thing in its destructor, while it is still whole.
  void DestroyComponents();

 private:
  void RemoveNotification(TComponent* Component);

  std::u16string Name_;
  TComponent* Owner_ = nullptr;
  std::vector<std::unique_ptr<TComponent>> Components_;
  std::vector<TComponent*> FreeNotifies_;  // both directions
  TComponentState State_;
};

// The top-level components (the open forms) that a form stream may name in a reference
// to another root's component ("Form.Button"). The finder answers the top-level component
// of a name (ASCII case ignored) or nullptr; the form library's screen sets it for the open
// forms while it lives (nullptr takes it away). User-interface thread only.
using TGlobalComponentFinder = TComponent* (*)(std::u16string_view Name);
void SetGlobalComponentFinder(TGlobalComponentFinder Finder);
// What the finder answers for Name; nullptr without one.
TComponent* FindGlobalComponent(std::u16string_view Name);

// Is Name a valid component name: a letter or underscore, then letters, digits and
// underscores (ASCII).
bool IsValidIdent(std::u16string_view Name);

}  // namespace vx
