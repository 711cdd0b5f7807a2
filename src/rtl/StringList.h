// TStringList: a list of UTF-16 strings, each with an associated object pointer; optionally
// sorted (with a duplicates rule), optionally owning its objects, with name=value access.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/Classes.h"
#include "rtl/Exception.h"

namespace vx {

enum TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

class TStringList;
// Compares the strings at two indexes; negative when Index1 sorts first.
using TStringListSortCompare = std::function<int(TStringList& List, int Index1, int Index2)>;

class TStringList : public TPersistent {
 public:
  TStringList() = default;
  // Frees the objects when the list owns them.
  ~TStringList() override;

  std::u16string ClassName() const override { return u"TStringList"; }

  // Accepts another TStringList; anything else follows the TPersistent rule.
  void Assign(const TPersistent* Source) override;
  // Replaces the content by Source's strings and object references, and takes its
  // name-value separator. A list that owns its objects takes the strings only (its objects
  // stay nil): the references still belong to Source's owner.
  void Assign(const TStringList& Source);
  // Appends Source's strings (and object references, unless this list owns its objects).
  void AddStrings(const TStringList& Source);

  int Count() const { return static_cast<int>(Items_.size()); }

  // Raised after every change of the strings or their order; while an update is open
  // (BeginUpdate .. EndUpdate, nestable) once at the end, if anything changed.
  std::function<void()> OnChange;
  void BeginUpdate() { ++UpdateCount_; }
  void EndUpdate();

  const std::u16string& Strings(int Index) const;
  void SetStrings(int Index, std::u16string S);
  TObject* Objects(int Index) const;
  // An owning list frees the object it replaces (unless it is the same one).
  void SetObjects(int Index, TObject* Object);

  // Adding: in sorted mode at the sorted position (before equal strings), subject to
  // Duplicates; otherwise at the end. Returns the index.
  // With dupIgnore an existing string's index is returned and Object is not stored; an
  // owning list then frees it, since ownership was handed over. When the call raises,
  // Object stays with the caller.
  int Add(std::u16string S);
  int AddObject(std::u16string S, TObject* Object);
  // The same for an owning list, which takes Object once it is stored (or frees it as an
  // ignored duplicate); when the call raises, Object is freed. A list that does not own
  // its objects refuses it: it would never be freed.
  template <class T>
  int AddObject(std::u16string S, std::unique_ptr<T> Object) {
    if (!OwnsObjects_) throw EStringListError(u"String list does not own its objects");
    const int index = AddObject(std::move(S), static_cast<TObject*>(Object.get()));
    Object.release();
    return index;
  }
  // Not allowed in sorted mode. Index may be Count (append).
  void Insert(int Index, std::u16string S);
  void InsertObject(int Index, std::u16string S, TObject* Object);
  void Delete(int Index);
  void Clear();
  // Not allowed in sorted mode (they would break the order).
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);

  int IndexOf(std::u16string_view S) const;
  int IndexOfName(std::u16string_view Name) const;
  int IndexOfObject(const TObject* Object) const;
  // Binary search; meaningful on a sorted list. True when found; Index is the first
  // position whose string is not less than S (where S would be inserted).
  bool Find(std::u16string_view S, int& Index) const;

  // Stable sort by the list's string comparison.
  void Sort();
  // Stable sort by Compare; not allowed in sorted mode. Compare sees the list unchanged
  // while it runs; if it raises, the list keeps its order.
  void CustomSort(const TStringListSortCompare& Compare);

  // Every string followed by CR LF.
  std::u16string Text() const;
  // Replaces the content by the lines of Value; lines end at CR LF, LF or CR.
  void SetText(std::u16string_view Value);
  // Strings separated by commas; a string holding a control character, space, comma or
  // quote is quoted with '"' (inner quotes doubled). A single empty string gives "\"\"".
  std::u16string CommaText() const;
  // Splits at commas and at unquoted whitespace; "" quotes a string; a trailing comma
  // yields a trailing empty string.
  void SetCommaText(std::u16string_view Value);

  // The part before the first separator ("" without one).
  std::u16string Names(int Index) const;
  // The part after the first separator ("" without one).
  std::u16string ValueFromIndex(int Index) const;
  // The value of the first string named Name, or "".
  std::u16string Values(std::u16string_view Name) const;
  // Sets the value of Name, adding "Name=Value" when absent; an empty Value deletes. In
  // sorted mode changing an existing value raises, as SetStrings does.
  void SetValues(std::u16string_view Name, std::u16string_view Value);
  char16_t NameValueSeparator() const { return NameValueSeparator_; }
  void SetNameValueSeparator(char16_t Value) { NameValueSeparator_ = Value; }

  bool Sorted() const { return Sorted_; }
  // Switching on sorts the list; switching off keeps the order.
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return Duplicates_; }
  void SetDuplicates(TDuplicates Value) { Duplicates_ = Value; }
  bool CaseSensitive() const { return CaseSensitive_; }
  // A sorted list is sorted again by the new comparison.
  void SetCaseSensitive(bool Value);
  bool OwnsObjects() const { return OwnsObjects_; }
  void SetOwnsObjects(bool Value) { OwnsObjects_ = Value; }

  // The list's string comparison: AnsiCompareStr when case-sensitive, else AnsiCompareText.
  int CompareStrings(std::u16string_view S1, std::u16string_view S2) const;

 private:
  struct TItem {
    std::u16string String;
    TObject* Object = nullptr;
  };

  void CheckIndex(int Index) const;
  void CheckNotSorted() const;
  void InsertItem(int Index, std::u16string S, TObject* Object);
  void FreeObject(TObject* Object) const;
  void SortBy(const std::function<int(int, int)>& Compare);

  std::vector<TItem> Items_;
  void Changed();
  int UpdateCount_ = 0;
  bool ChangedInUpdate_ = false;
  bool Sorted_ = false;
  TDuplicates Duplicates_ = dupIgnore;
  bool CaseSensitive_ = false;
  bool OwnsObjects_ = false;
  char16_t NameValueSeparator_ = u'=';
};

// Holds an update of List open for its life: OnChange comes once, at the end.
class TStringListUpdate {
 public:
  explicit TStringListUpdate(TStringList& List) : List_(List) { List.BeginUpdate(); }
  ~TStringListUpdate() { List_.EndUpdate(); }
  TStringListUpdate(const TStringListUpdate&) = delete;
  TStringListUpdate& operator=(const TStringListUpdate&) = delete;

 private:
  TStringList& List_;
};

}  // namespace vx
