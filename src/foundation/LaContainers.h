// Containers of the class library: a growable integer array and stack, a string stack, an
// object stack and list that may own their entries, and TLaObjects, an object owning a
// searchable list of TLaObject entries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/LaObject.h"
#include "rtl/Classes.h"
#include "rtl/StringList.h"

namespace vx {

// A growable array of 32-bit integers. Capacity starts at 8 and only ever grows.
class TLaIntegerArray : public TLaObject {
  VX_LA_CLASS(TLaIntegerArray, TLaObject)

 public:
  TLaIntegerArray();

  int Count() const { return Count_; }
  int Capacity() const { return static_cast<int>(Items_.size()); }
  // Index must be in 0..Count-1, else ERangeError "Out of array range"; setting never
  // extends Count.
  int32_t GetItem(int Index) const;
  void SetItem(int Index, int32_t Value);

  // Grows the storage to NewCapacity zero-filled items; a smaller value does nothing. A
  // capacity beyond what a 32-bit size can address raises ERangeError "Out of array range".
  virtual void SetCapacity(int NewCapacity);
  // Room for eight more items than Count.
  virtual void Grow();
  // Count 0; the storage is kept (at least 8) and the used items are zeroed.
  virtual void Clear();

  void Assign(const TPersistent* Source) override;
  bool Equals(const TObject* Other) const override;
  void Reset() override;

 protected:
  int Count_ = 0;
  std::vector<int32_t> Items_;  // size() is the capacity
};

class TLaIntegerStack : public TLaIntegerArray {
  VX_LA_CLASS(TLaIntegerStack, TLaIntegerArray)

 public:
  virtual void Push(int32_t Value);
  // The top item, removed; ERangeError "Stack is empty" on an empty stack.
  virtual int32_t Pop();
  // The top item, or 0 on an empty stack.
  virtual int32_t Peek() const;
  int TopIndex() const { return Count_ - 1; }
};

// A stack of strings; the top is the last string. Push is Add.
class TLaStringStack : public TStringList {
 public:
  std::u16string ClassName() const override { return u"TLaStringStack"; }

  int Push(std::u16string S) { return Add(std::move(S)); }
  // The last string, removed; "" when empty.
  std::u16string Pop();
};

// A pointer list that may own its entries (true by default). An owning list frees an
// entry when it is deleted, replaced or cleared and when the list is destroyed; Extract
// hands an entry back without freeing it.
class TLaCustomList : public TList {
 public:
  TLaCustomList() = default;
  ~TLaCustomList() override;

  std::u16string ClassName() const override { return u"TLaCustomList"; }

  bool OwnsObjects() const { return OwnsObjects_; }
  void SetOwnsObjects(bool Value) { OwnsObjects_ = Value; }

  using TList::Add;
  // Takes ownership (on an owning list) only once the entry is stored.
  template <class T>
  int Add(std::unique_ptr<T> Item) {
    const int index = TList::Add(Item.get());
    Item.release();
    return index;
  }

 protected:
  void Notify(TObject* Ptr, TListNotification Action) override;

 private:
  bool OwnsObjects_ = true;
};

class TLaObjectStack : public TLaCustomList {
 public:
  // Drops every entry, freeing owned ones.
  ~TLaObjectStack() override;

  std::u16string ClassName() const override { return u"TLaObjectStack"; }

  virtual void Push(TObject* Item);
  // The top entry, removed but never freed; nil when empty.
  virtual TObject* Pop();
  // Pop, and free the entry when the stack owns it.
  virtual void Drop();
  // The top entry, kept; nil when empty.
  virtual TObject* Peek() const;
  TObject* Top() const { return Peek(); }
};

class TLaObjectList : public TLaCustomList {
 public:
  ~TLaObjectList() override;

  std::u16string ClassName() const override { return u"TLaObjectList"; }

  // Frees owned entries from the last to the first, then empties the list.
  void Clear() override;
  // Clear, then a Clone of each of Source's entries in order (nil stays nil). Entries that
  // are not TLaObjects raise EInvalidCast; that or a failing Clone leaves the list as it
  // was. Clones put into a list that does not own its entries belong to the caller.
  void Assign(const TLaObjectList& Source);
  // Same count, and at each index both nil or the entries' Equals.
  bool Equals(const TObject* Other) const override;
  // Stable sort by the entries' Compare (the earlier entry's with the later one). An entry
  // that is nil or not a TLaObject raises Exception "List items must be derived from
  // TLaObject in order to enable sorting!" and leaves the order unchanged, as does a
  // Compare that raises.
  void Sort();
};

// An object owning a list of TLaObject entries, searchable by Compare. Descendants add,
// get and delete entries through List().
class TLaObjects : public TLaObject {
  VX_LA_CLASS(TLaObjects, TLaObject)

 public:
  TLaObjectList& List() { return List_; }
  const TLaObjectList& List() const { return List_; }

  int Count() const { return List_.Count(); }
  // Set by Sort only; adding entries keeps it, so a descendant sorts again before
  // searching.
  bool Sorted() const { return Sorted_; }

  // Source must be a TLaObjects (else EInvalidCast); the entries become clones of its
  // entries. Sorted is left alone.
  void Assign(const TPersistent* Source) override;
  virtual void Sort();
  // Sorted: binary search, the first match met; otherwise the lowest index whose entry's
  // Compare(Key) is 0. -1 when none. An entry that is not a TLaObject raises EInvalidCast.
  int IndexOf(const TLaObject* Key) const;
  // The entry at IndexOf(Key), or nil.
  TLaObject* Find(const TLaObject* Key) const;

 protected:
  bool Sorted_ = false;

 private:
  const TLaObject& Entry(int Index) const;

  TLaObjectList List_;
};

}  // namespace vx
