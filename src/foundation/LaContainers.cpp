#include "foundation/LaContainers.h"

#include <algorithm>
#include <limits>

namespace vx {

namespace {

// Keeps the byte size of the storage within a signed 32-bit size, as on the 32-bit target.
constexpr int kMaxCapacity = std::numeric_limits<int32_t>::max() / sizeof(int32_t);

[[noreturn]] void OutOfRange() {
  throw ERangeError(u"Out of array range");
}

}  // namespace

// --- TLaIntegerArray ---

VX_LA_REGISTER(TLaIntegerArray);

TLaIntegerArray::TLaIntegerArray() {
  Clear();
}

int32_t TLaIntegerArray::GetItem(int Index) const {
  if (Index < 0 || Index >= Count_) OutOfRange();
  return Items_[static_cast<size_t>(Index)];
}

void TLaIntegerArray::SetItem(int Index, int32_t Value) {
  if (Index < 0 || Index >= Count_) OutOfRange();
  Items_[static_cast<size_t>(Index)] = Value;
}

void TLaIntegerArray::SetCapacity(int NewCapacity) {
  if (NewCapacity <= Capacity()) return;
  if (NewCapacity > kMaxCapacity) OutOfRange();
  Items_.resize(static_cast<size_t>(NewCapacity));
}

void TLaIntegerArray::Grow() {
  SetCapacity(Count_ + 8);
}

void TLaIntegerArray::Clear() {
  SetCapacity(8);
  std::fill_n(Items_.begin(), Count_, 0);
  Count_ = 0;
}

void TLaIntegerArray::Assign(const TPersistent* Source) {
  const auto& source = LaCast<TLaIntegerArray>(Source);
  inherited::Assign(Source);
  if (&source == this) return;
  SetCapacity(source.Count_);
  Count_ = source.Count_;
  std::copy_n(source.Items_.begin(), Count_, Items_.begin());
}

bool TLaIntegerArray::Equals(const TObject* Other) const {
  if (Other == nullptr || !inherited::Equals(Other)) return false;
  const auto& other = LaCast<TLaIntegerArray>(Other);
  return Count_ == other.Count_ &&
         std::equal(Items_.begin(), Items_.begin() + Count_, other.Items_.begin());
}

void TLaIntegerArray::Reset() {
  inherited::Reset();
  Clear();
}

// --- TLaIntegerStack ---

VX_LA_REGISTER(TLaIntegerStack);

void TLaIntegerStack::Push(int32_t Value) {
  if (Count_ >= Capacity()) Grow();
  Items_[static_cast<size_t>(Count_)] = Value;
  ++Count_;
}

int32_t TLaIntegerStack::Pop() {
  if (Count_ == 0) throw ERangeError(u"Stack is empty");
  --Count_;
  return Items_[static_cast<size_t>(Count_)];
}

int32_t TLaIntegerStack::Peek() const {
  return Count_ == 0 ? 0 : Items_[static_cast<size_t>(Count_ - 1)];
}

// --- TLaStringStack ---

std::u16string TLaStringStack::Pop() {
  if (Count() == 0) return std::u16string();
  std::u16string result = Strings(Count() - 1);
  Delete(Count() - 1);
  return result;
}

// --- TLaCustomList ---

TLaCustomList::~TLaCustomList() {
  // Our Notify still runs here, so owned entries are freed.
  TList::Clear();
}

void TLaCustomList::Notify(TObject* Ptr, TListNotification Action) {
  if (Action == lnDeleted && OwnsObjects_) delete Ptr;
}

// --- TLaObjectStack ---

TLaObjectStack::~TLaObjectStack() {
  while (Count() > 0) Drop();
}

void TLaObjectStack::Push(TObject* Item) {
  Add(Item);
}

TObject* TLaObjectStack::Pop() {
  return Count() == 0 ? nullptr : ExtractAt(Count() - 1);
}

void TLaObjectStack::Drop() {
  TObject* item = Pop();
  if (OwnsObjects()) delete item;
}

TObject* TLaObjectStack::Peek() const {
  return Count() == 0 ? nullptr : Items(Count() - 1);
}

// --- TLaObjectList ---

TLaObjectList::~TLaObjectList() {
  Clear();
}

void TLaObjectList::Clear() {
  // Deleting from the end lets an owning list free the entries last to first.
  while (Count() > 0) Delete(Count() - 1);
}

void TLaObjectList::Assign(const TLaObjectList& Source) {
  if (&Source == this) return;
  // Clone everything first: a foreign entry or a failing Clone leaves this list as it was,
  // and the clones made so far are freed with the temporary list.
  TLaObjectList clones;
  clones.SetCapacity(Source.Count());
  for (TObject* item : Source) {
    if (item == nullptr)
      clones.Add(nullptr);
    else
      clones.Add(LaCast<TLaObject>(item).Clone());
  }
  // With the room reserved, nothing below can fail halfway.
  SetCapacity(std::max(Count(), clones.Count()));
  Clear();
  clones.SetOwnsObjects(false);
  for (TObject* item : clones) TList::Add(item);
}

bool TLaObjectList::Equals(const TObject* Other) const {
  if (Other == nullptr) return false;
  const auto& other = LaCast<TLaObjectList>(Other);
  if (Count() != other.Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    const TObject* a = Items(i);
    const TObject* b = other.Items(i);
    if (a == nullptr || b == nullptr) {
      if (a != b) return false;
    } else if (!a->Equals(b)) {
      return false;
    }
  }
  return true;
}

void TLaObjectList::Sort() {
  if (Count() == 0) return;
  for (TObject* item : *this)
    if (dynamic_cast<TLaObject*>(item) == nullptr)
      throw Exception(u"List items must be derived from TLaObject in order to enable sorting!");
  TList::Sort([](TObject* Item1, TObject* Item2) {
    return static_cast<TLaObject*>(Item1)->Compare(static_cast<TLaObject*>(Item2));
  });
}

// --- TLaObjects ---

VX_LA_REGISTER(TLaObjects);

void TLaObjects::Assign(const TPersistent* Source) {
  List_.Assign(LaCast<TLaObjects>(Source).List_);
}

void TLaObjects::Sort() {
  List_.Sort();
  Sorted_ = true;
}

int TLaObjects::IndexOf(const TLaObject* Key) const {
  if (Sorted_) {
    int low = 0, high = Count() - 1;
    while (low <= high) {
      const int mid = low + (high - low) / 2;
      const int c = Entry(mid).Compare(Key);
      if (c == 0) return mid;
      if (c < 0)
        low = mid + 1;
      else
        high = mid - 1;
    }
    return -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (Entry(i).Compare(Key) == 0) return i;
  return -1;
}

TLaObject* TLaObjects::Find(const TLaObject* Key) const {
  const int index = IndexOf(Key);
  return index < 0 ? nullptr : &LaCast<TLaObject>(List_.Items(index));
}

const TLaObject& TLaObjects::Entry(int Index) const {
  return LaCast<TLaObject>(List_.Items(Index));
}

}  // namespace vx
