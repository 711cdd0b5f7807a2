// TCollection: an owned, ordered list of items of one class (list-view columns, status-bar
// panels). Form streams write a collection as one value holding its items' properties.
#pragma once

#include <memory>
#include <vector>

#include "ui/model/TypInfo.h"

namespace vx {

class TCollection;

class TCollectionItem : public TPersistent {
  VX_PUBLISHED(TCollectionItem, TPersistent)

 public:
  TCollectionItem() = default;
  TCollection* Collection() const { return Collection_; }
  int Index() const;

 private:
  friend class TCollection;
  TCollection* Collection_ = nullptr;
};

class TCollection : public TPersistent {
  VX_PUBLISHED(TCollection, TPersistent)

 public:
  // ItemClass: the class of the items Add creates; it must derive from TCollectionItem.
  explicit TCollection(const TClassInfo& ItemClass);
  TCollection() : TCollection(TCollectionItem::StaticClassInfo()) {}

  const TClassInfo& ItemClass() const { return *ItemClass_; }
  int Count() const { return static_cast<int>(Items_.size()); }
  TCollectionItem* Items(int Index) const { return Items_.at(static_cast<size_t>(Index)).get(); }
  // A new item of the item class, appended.
  TCollectionItem* Add();
  void Delete(int Index);
  void Clear() { Items_.clear(); }

 private:
  const TClassInfo* ItemClass_;
  std::vector<std::unique_ptr<TCollectionItem>> Items_;
};

}  // namespace vx
