// Roots of the class hierarchy: TObject, the persistent base TPersistent with its
// Assign/AssignTo protocol, and TList, the plain list of object pointers. Header-only.
//
// Also a stable merge sort that the lists share: user comparisons may be inconsistent
// (non-transitive, or throwing), and neither may corrupt a list, so the sort works on a
// copy with bounded indexes and only swaps the result in on success.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rtl/Exception.h"
#include "rtl/SysUtils.h"

namespace vx {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The class's own name, for messages.
  virtual std::u16string ClassName() const { return u"TObject"; }
  // Object equality; identity unless a class defines more.
  virtual bool Equals(const TObject* Obj) const { return Obj == this; }
};

class TPersistent : public TObject {
 public:
  std::u16string ClassName() const override { return u"TPersistent"; }

  // Copies Source into this object. Classes that know their sources override this; the
  // fallback lets the source try (AssignTo), which fails unless it knows this class.
  virtual void Assign(const TPersistent* Source) {
    if (Source == nullptr) throw EConvertError(u"Cannot assign a nil to a " + ClassName());
    Source->AssignTo(this);
  }

 protected:
  virtual void AssignTo(TPersistent* Dest) const {
    throw EConvertError(u"Cannot assign a " + ClassName() + u" to a " + Dest->ClassName());
  }
};

namespace detail {

// Stable bottom-up merge sort. Cmp(a, b) < 0 when a sorts before b; an element moves
// ahead of an earlier one only when Cmp(earlier, later) > 0. Strong exception guarantee.
template <class T, class Compare>
void StableSort(std::vector<T>& Items, Compare Cmp) {
  const size_t n = Items.size();
  if (n < 2) return;
  std::vector<T> a(Items);
  std::vector<T> b(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n);
      const size_t hi = std::min(mid + width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) b[k++] = Cmp(a[i], a[j]) > 0 ? a[j++] : a[i++];
      while (i < mid) b[k++] = a[i++];
      while (j < hi) b[k++] = a[j++];
    }
    a.swap(b);
  }
  Items.swap(a);
}

}  // namespace detail

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

using TListSortCompare = std::function<int(TObject* Item1, TObject* Item2)>;

// A list of object pointers. It owns nothing itself; descendants that own their entries
// free them in Notify(lnDeleted), which every removal except Extract reports.
class TList : public TObject {
 public:
  TList() = default;
  // Descendants that free entries in Notify must empty the list in their own destructor:
  // by the time this one runs their Notify is gone.
  ~TList() override = default;

  std::u16string ClassName() const override { return u"TList"; }

  int Count() const { return static_cast<int>(Items_.size()); }
  int Capacity() const { return static_cast<int>(Items_.capacity()); }
  void SetCapacity(int NewCapacity) {
    if (NewCapacity < Count()) Error(NewCapacity);
    Items_.reserve(static_cast<size_t>(NewCapacity));
  }

  TObject* Items(int Index) const {
    Check(Index);
    return Items_[static_cast<size_t>(Index)];
  }
  // Replacing an entry reports the old one as deleted (so an owner frees it), unless the
  // same pointer is stored again.
  void SetItems(int Index, TObject* Item) {
    Check(Index);
    TObject*& slot = Items_[static_cast<size_t>(Index)];
    if (slot == Item) return;
    TObject* old = slot;
    slot = Item;
    if (old) Notify(old, lnDeleted);
    if (Item) Notify(Item, lnAdded);
  }
  TObject* First() const { return Items(0); }
  TObject* Last() const { return Items(Count() - 1); }

  // The list takes the pointer only once the call returns: an allocation failure leaves
  // the item with the caller.
  int Add(TObject* Item) {
    Items_.push_back(Item);
    if (Item) Notify(Item, lnAdded);
    return Count() - 1;
  }
  void Insert(int Index, TObject* Item) {
    if (Index < 0 || Index > Count()) Error(Index);
    Items_.insert(Items_.begin() + Index, Item);
    if (Item) Notify(Item, lnAdded);
  }
  void Delete(int Index) {
    Check(Index);
    TObject* item = Items_[static_cast<size_t>(Index)];
    Items_.erase(Items_.begin() + Index);
    if (item) Notify(item, lnDeleted);
  }
  // Removes the first occurrence of Item; its index or -1.
  int Remove(TObject* Item) {
    const int index = IndexOf(Item);
    if (index >= 0) Delete(index);
    return index;
  }
  // Removes the first occurrence of Item without freeing it; Item or nil when absent.
  TObject* Extract(TObject* Item) {
    const int index = IndexOf(Item);
    if (index < 0) return nullptr;
    return ExtractAt(index);
  }
  int IndexOf(const TObject* Item) const {
    for (size_t i = 0; i < Items_.size(); ++i)
      if (Items_[i] == Item) return static_cast<int>(i);
    return -1;
  }
  void Exchange(int Index1, int Index2) {
    Check(Index1);
    Check(Index2);
    std::swap(Items_[static_cast<size_t>(Index1)], Items_[static_cast<size_t>(Index2)]);
  }
  void Move(int CurIndex, int NewIndex) {
    Check(CurIndex);
    Check(NewIndex);
    if (CurIndex == NewIndex) return;
    TObject* item = Items_[static_cast<size_t>(CurIndex)];
    Items_.erase(Items_.begin() + CurIndex);
    Items_.insert(Items_.begin() + NewIndex, item);
  }
  // Deletes every entry, the last first.
  virtual void Clear() {
    while (!Items_.empty()) Delete(Count() - 1);
  }
  // Stable; Compare may be inconsistent or throw without harming the list.
  void Sort(const TListSortCompare& Compare) { detail::StableSort(Items_, Compare); }

  std::vector<TObject*>::const_iterator begin() const { return Items_.begin(); }
  std::vector<TObject*>::const_iterator end() const { return Items_.end(); }

 protected:
  virtual void Notify(TObject* /*Ptr*/, TListNotification /*Action*/) {}

  TObject* ExtractAt(int Index) {
    Check(Index);
    TObject* item = Items_[static_cast<size_t>(Index)];
    Items_.erase(Items_.begin() + Index);
    if (item) Notify(item, lnExtracted);
    return item;
  }
  [[noreturn]] static void Error(int Index) {
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  }
  void Check(int Index) const {
    if (Index < 0 || Index >= Count()) Error(Index);
  }

 private:
  std::vector<TObject*> Items_;
};

}  // namespace vx
