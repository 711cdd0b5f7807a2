#include "rtl/StringList.h"

#include <numeric>

namespace vx {

namespace {

[[noreturn]] void IndexError(int Index) {
  throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

bool NeedsQuotes(std::u16string_view S) {
  for (char16_t c : S)
    if (c <= u' ' || c == u'"' || c == u',') return true;
  return false;
}

bool IsBlank(char16_t c) {
  return c <= u' ';
}

}  // namespace

TStringList::~TStringList() {
  if (OwnsObjects_)
    for (TItem& item : Items_) delete item.Object;
}

void TStringList::Assign(const TPersistent* Source) {
  if (const auto* list = dynamic_cast<const TStringList*>(Source)) {
    Assign(*list);
    return;
  }
  TPersistent::Assign(Source);
}

void TStringList::Assign(const TStringList& Source) {
  if (&Source == this) return;
  TStringListUpdate update(*this);
  Clear();
  NameValueSeparator_ = Source.NameValueSeparator_;
  AddStrings(Source);
}

void TStringList::EndUpdate() {
  if (UpdateCount_ > 0 && --UpdateCount_ == 0 && ChangedInUpdate_) {
    ChangedInUpdate_ = false;
    if (OnChange) OnChange();
  }
}

void TStringList::Changed() {
  if (UpdateCount_ > 0)
    ChangedInUpdate_ = true;
  else if (OnChange)
    OnChange();
}

void TStringList::AddStrings(const TStringList& Source) {
  TStringListUpdate update(*this);
  // Adding a list to itself must not see its own additions.
  const std::vector<TItem> copy = &Source == this ? Items_ : std::vector<TItem>();
  const std::vector<TItem>& items = &Source == this ? copy : Source.Items_;
  for (const TItem& item : items) AddObject(item.String, OwnsObjects_ ? nullptr : item.Object);
}

const std::u16string& TStringList::Strings(int Index) const {
  CheckIndex(Index);
  return Items_[static_cast<size_t>(Index)].String;
}

void TStringList::SetStrings(int Index, std::u16string S) {
  CheckNotSorted();
  CheckIndex(Index);
  Items_[static_cast<size_t>(Index)].String = std::move(S);
  Changed();
}

TObject* TStringList::Objects(int Index) const {
  CheckIndex(Index);
  return Items_[static_cast<size_t>(Index)].Object;
}

void TStringList::SetObjects(int Index, TObject* Object) {
  CheckIndex(Index);
  TObject*& slot = Items_[static_cast<size_t>(Index)].Object;
  if (slot == Object) return;
  TObject* old = slot;
  slot = Object;
  FreeObject(old);
}

int TStringList::Add(std::u16string S) {
  return AddObject(std::move(S), nullptr);
}

int TStringList::AddObject(std::u16string S, TObject* Object) {
  int index = Count();
  if (Sorted_ && Find(S, index)) {
    switch (Duplicates_) {
      case dupIgnore:
        if (Items_[static_cast<size_t>(index)].Object != Object) FreeObject(Object);
        return index;
      case dupError:
        throw EStringListError(u"String list does not allow duplicates");
      case dupAccept:
        break;
    }
  }
  InsertItem(index, std::move(S), Object);
  return index;
}

void TStringList::Insert(int Index, std::u16string S) {
  InsertObject(Index, std::move(S), nullptr);
}

void TStringList::InsertObject(int Index, std::u16string S, TObject* Object) {
  CheckNotSorted();
  if (Index < 0 || Index > Count()) IndexError(Index);
  InsertItem(Index, std::move(S), Object);
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  TObject* object = Items_[static_cast<size_t>(Index)].Object;
  Items_.erase(Items_.begin() + Index);
  FreeObject(object);
  Changed();
}

void TStringList::Clear() {
  // Empty the list first, so that a destructor looking at the list sees it consistent.
  std::vector<TItem> old;
  old.swap(Items_);
  for (TItem& item : old) FreeObject(item.Object);
  if (!old.empty()) Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckNotSorted();
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(Items_[static_cast<size_t>(Index1)], Items_[static_cast<size_t>(Index2)]);
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  CheckNotSorted();
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  if (CurIndex == NewIndex) return;
  TItem item = std::move(Items_[static_cast<size_t>(CurIndex)]);
  Items_.erase(Items_.begin() + CurIndex);
  Items_.insert(Items_.begin() + NewIndex, std::move(item));
  Changed();
}

int TStringList::IndexOf(std::u16string_view S) const {
  if (Sorted_) {
    int index = 0;
    return Find(S, index) ? index : -1;
  }
  for (size_t i = 0; i < Items_.size(); ++i)
    if (CompareStrings(Items_[i].String, S) == 0) return static_cast<int>(i);
  return -1;
}

int TStringList::IndexOfName(std::u16string_view Name) const {
  for (size_t i = 0; i < Items_.size(); ++i) {
    const std::u16string& s = Items_[i].String;
    const size_t p = s.find(NameValueSeparator_);
    if (p != std::u16string::npos && CompareStrings(std::u16string_view(s).substr(0, p), Name) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

int TStringList::IndexOfObject(const TObject* Object) const {
  for (size_t i = 0; i < Items_.size(); ++i)
    if (Items_[i].Object == Object) return static_cast<int>(i);
  return -1;
}

bool TStringList::Find(std::u16string_view S, int& Index) const {
  int lo = 0, hi = Count();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareStrings(Items_[static_cast<size_t>(mid)].String, S) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  Index = lo;
  return lo < Count() && CompareStrings(Items_[static_cast<size_t>(lo)].String, S) == 0;
}

void TStringList::Sort() {
  SortBy([this](int a, int b) {
    return CompareStrings(Items_[static_cast<size_t>(a)].String,
                          Items_[static_cast<size_t>(b)].String);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  CheckNotSorted();
  SortBy([this, &Compare](int a, int b) { return Compare(*this, a, b); });
}

void TStringList::SortBy(const std::function<int(int, int)>& Compare) {
  // Sort a permutation, so the comparison sees the list unchanged and a throwing one
  // leaves it intact.
  std::vector<int> order(Items_.size());
  std::iota(order.begin(), order.end(), 0);
  detail::StableSort(order, Compare);
  std::vector<TItem> sorted;
  sorted.reserve(Items_.size());
  for (int i : order) sorted.push_back(std::move(Items_[static_cast<size_t>(i)]));
  Items_.swap(sorted);
  Changed();
}

std::u16string TStringList::Text() const {
  std::u16string result;
  for (const TItem& item : Items_) {
    result += item.String;
    result += u"\r\n";
  }
  return result;
}

void TStringList::SetText(std::u16string_view Value) {
  TStringListUpdate update(*this);
  Clear();
  size_t p = 0;
  while (p < Value.size()) {
    const size_t start = p;
    while (p < Value.size() && Value[p] != u'\r' && Value[p] != u'\n') ++p;
    Add(std::u16string(Value.substr(start, p - start)));
    if (p < Value.size() && Value[p] == u'\r') ++p;
    if (p < Value.size() && Value[p] == u'\n') ++p;
  }
}

std::u16string TStringList::CommaText() const {
  if (Items_.size() == 1 && Items_[0].String.empty()) return u"\"\"";
  std::u16string result;
  for (size_t i = 0; i < Items_.size(); ++i) {
    if (i > 0) result += u',';
    const std::u16string& s = Items_[i].String;
    if (!NeedsQuotes(s)) {
      result += s;
      continue;
    }
    result += u'"';
    for (char16_t c : s) {
      if (c == u'"') result += u'"';
      result += c;
    }
    result += u'"';
  }
  return result;
}

void TStringList::SetCommaText(std::u16string_view Value) {
  TStringListUpdate update(*this);
  Clear();
  const size_t n = Value.size();
  size_t p = 0;
  auto skipBlanks = [&] {
    while (p < n && IsBlank(Value[p])) ++p;
  };
  skipBlanks();
  while (p < n) {
    std::u16string s;
    if (Value[p] == u'"') {
      ++p;
      while (p < n) {
        if (Value[p] != u'"') {
          s += Value[p++];
        } else if (p + 1 < n && Value[p + 1] == u'"') {
          s += u'"';
          p += 2;
        } else {
          ++p;
          break;
        }
      }
    } else {
      const size_t start = p;
      while (p < n && !IsBlank(Value[p]) && Value[p] != u',') ++p;
      s = Value.substr(start, p - start);
    }
    Add(std::move(s));
    skipBlanks();
    if (p < n && Value[p] == u',') {
      if (p + 1 == n) Add(u"");
      ++p;
      skipBlanks();
    }
  }
}

std::u16string TStringList::Names(int Index) const {
  const std::u16string& s = Strings(Index);
  const size_t p = s.find(NameValueSeparator_);
  return p == std::u16string::npos ? std::u16string() : s.substr(0, p);
}

std::u16string TStringList::ValueFromIndex(int Index) const {
  const std::u16string& s = Strings(Index);
  const size_t p = s.find(NameValueSeparator_);
  return p == std::u16string::npos ? std::u16string() : s.substr(p + 1);
}

std::u16string TStringList::Values(std::u16string_view Name) const {
  const int index = IndexOfName(Name);
  return index < 0 ? std::u16string() : ValueFromIndex(index);
}

void TStringList::SetValues(std::u16string_view Name, std::u16string_view Value) {
  const int index = IndexOfName(Name);
  if (Value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  std::u16string line(Name);
  line += NameValueSeparator_;
  line += Value;
  if (index < 0)
    Add(std::move(line));
  else
    SetStrings(index, std::move(line));
}

void TStringList::SetSorted(bool Value) {
  if (Value == Sorted_) return;
  if (Value) Sort();
  Sorted_ = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (Value == CaseSensitive_) return;
  CaseSensitive_ = Value;
  if (Sorted_) Sort();
}

int TStringList::CompareStrings(std::u16string_view S1, std::u16string_view S2) const {
  return CaseSensitive_ ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
}

void TStringList::CheckNotSorted() const {
  if (Sorted_) throw EStringListError(u"Operation not allowed on sorted list");
}

void TStringList::InsertItem(int Index, std::u16string S, TObject* Object) {
  Items_.insert(Items_.begin() + Index, TItem{std::move(S), Object});
  Changed();
}

void TStringList::FreeObject(TObject* Object) const {
  if (OwnsObjects_) delete Object;
}

}  // namespace vx
