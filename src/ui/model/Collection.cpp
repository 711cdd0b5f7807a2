#include "ui/model/Collection.h"

#include "foundation/LaObject.h"

namespace vx {

VX_CLASS_INFO(TCollectionItem, {});
VX_CLASS_INFO(TCollection, {});

int TCollectionItem::Index() const {
  if (!Collection_) return -1;
  for (int i = 0; i < Collection_->Count(); ++i)
    if (Collection_->Items(i) == this) return i;
  return -1;
}

TCollection::TCollection(const TClassInfo& ItemClass) : ItemClass_(&ItemClass) {
  if (!ItemClass.InheritsFrom(TCollectionItem::StaticClassInfo())) RaiseInvalidCast();
}

TCollectionItem* TCollection::Add() {
  std::unique_ptr<TObject> obj = ItemClass_->Create();
  auto* item = dynamic_cast<TCollectionItem*>(obj.get());
  if (!item) RaiseInvalidCast();
  obj.release();
  Items_.emplace_back(item);
  item->Collection_ = this;
  return item;
}

void TCollection::Delete(int Index) {
  Items(Index);  // range check
  Items_.erase(Items_.begin() + Index);
}

}  // namespace vx
