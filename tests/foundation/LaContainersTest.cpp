#include "foundation/LaContainers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Exception.h"

namespace vx {

// An entry with a key, recording the keys of destroyed entries in order.
class TContTestItem : public TLaObject {
  VX_LA_CLASS(TContTestItem, TLaObject)

 public:
  static std::vector<int>* Destroyed;

  TContTestItem() = default;
  explicit TContTestItem(int Key, std::u16string Name = u"") : Key(Key), Name(std::move(Name)) {}
  ~TContTestItem() override {
    if (Destroyed) Destroyed->push_back(Key);
  }

  int Key = 0;
  std::u16string Name;

  void Assign(const TPersistent* Source) override {
    const auto& source = LaCast<TContTestItem>(Source);
    inherited::Assign(Source);
    Key = source.Key;
    Name = source.Name;
  }
  bool Equals(const TObject* Other) const override {
    if (Other == nullptr || !inherited::Equals(Other)) return false;
    const auto& other = LaCast<TContTestItem>(Other);
    return Key == other.Key && Name == other.Name;
  }
  // Against another entry by Key; against a string key by Name.
  int Compare(const TLaObject* Other) const override {
    if (const auto* key = dynamic_cast<const TLaStringKey*>(Other))
      return CompareStr(Name, key->Value);
    const int key = LaCast<TContTestItem>(Other).Key;
    return Key < key ? -1 : Key > key ? 1 : 0;
  }
};
std::vector<int>* TContTestItem::Destroyed = nullptr;
VX_LA_REGISTER(TContTestItem);

// An entry whose Clone fails: copying into the new instance raises.
class TUncopyableItem : public TContTestItem {
  VX_LA_CLASS(TUncopyableItem, TContTestItem)

 public:
  using TContTestItem::TContTestItem;
  void Assign(const TPersistent*) override { throw Exception(u"Cannot copy"); }
};
VX_LA_REGISTER(TUncopyableItem);

namespace {

// Records destructions for the scope of one test.
class Destructions {
 public:
  Destructions() { TContTestItem::Destroyed = &Keys; }
  ~Destructions() { TContTestItem::Destroyed = nullptr; }
  std::vector<int> Keys;
};

class TPlain : public TObject {};

template <class E>
void ExpectRaises(const std::function<void()>& Action, const std::u16string& Message) {
  try {
    Action();
    ADD_FAILURE() << "nothing raised; expected " << ToUtf8(Message);
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), Message);
  }
}

std::vector<int> Keys(const TList& List) {
  std::vector<int> result;
  for (TObject* item : List) result.push_back(item ? static_cast<TContTestItem*>(item)->Key : -1);
  return result;
}

void Fill(TLaObjectList& List, const std::vector<int>& Keys) {
  for (int key : Keys) List.Add(key < 0 ? nullptr : std::make_unique<TContTestItem>(key));
}

// --- integer array and stack ---

TEST(LaIntegerArray, StartsEmptyWithEightSlots) {
  TLaIntegerArray array;
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.Capacity(), 8);
}

TEST(LaIntegerArray, ItemsOutsideTheCountAreOutOfRange) {
  TLaIntegerStack stack;
  stack.Push(10);
  stack.Push(20);
  ASSERT_GT(stack.Capacity(), stack.Count());
  for (int index : {-1, 2, 7, 8}) {
    SCOPED_TRACE(index);
    ExpectRaises<ERangeError>([&] { stack.GetItem(index); }, u"Out of array range");
    ExpectRaises<ERangeError>([&] { stack.SetItem(index, 1); }, u"Out of array range");
  }
  stack.SetItem(1, 21);
  EXPECT_EQ(stack.GetItem(0), 10);
  EXPECT_EQ(stack.GetItem(1), 21);
  EXPECT_EQ(stack.Count(), 2) << "setting never extends Count";
}

TEST(LaIntegerArray, CapacityOnlyGrows) {
  TLaIntegerArray array;
  array.SetCapacity(20);
  EXPECT_EQ(array.Capacity(), 20);
  array.SetCapacity(10);
  EXPECT_EQ(array.Capacity(), 20);
  array.Grow();  // Count + 8 = 8 < 20
  EXPECT_EQ(array.Capacity(), 20);
  array.Clear();
  EXPECT_EQ(array.Capacity(), 20) << "Clear keeps the storage";
  ExpectRaises<ERangeError>([&] { array.SetCapacity(0x7FFFFFFF); }, u"Out of array range");
  EXPECT_EQ(array.Capacity(), 20);
}

TEST(LaIntegerStack, GrowsByEightBeyondTheCount) {
  TLaIntegerStack stack;
  for (int i = 1; i <= 9; ++i) stack.Push(i);
  EXPECT_EQ(stack.Count(), 9);
  EXPECT_EQ(stack.Capacity(), 16);
  EXPECT_EQ(stack.TopIndex(), 8);
  EXPECT_EQ(stack.Peek(), 9);
  for (int i = 9; i >= 1; --i) EXPECT_EQ(stack.Pop(), i);
  EXPECT_EQ(stack.TopIndex(), -1);
}

TEST(LaIntegerStack, EmptyStack) {
  TLaIntegerStack stack;
  EXPECT_EQ(stack.Peek(), 0);
  ExpectRaises<ERangeError>([&] { stack.Pop(); }, u"Stack is empty");
  stack.Push(-5);
  stack.Pop();
  ExpectRaises<ERangeError>([&] { stack.Pop(); }, u"Stack is empty");
}

TEST(LaIntegerArray, AssignEqualsAndClone) {
  TLaIntegerStack source;
  for (int i = 0; i < 12; ++i) source.Push(i * i);
  TLaIntegerStack copy;
  copy.Push(99);
  copy.Assign(&source);
  EXPECT_EQ(copy.Count(), 12);
  EXPECT_EQ(copy.GetItem(11), 121);
  EXPECT_TRUE(copy.Equals(&source));

  std::unique_ptr<TLaObject> clone = source.Clone();
  EXPECT_EQ(clone->ClassName(), u"TLaIntegerStack");
  EXPECT_TRUE(clone->Equals(&source));

  copy.SetItem(3, 0);
  EXPECT_FALSE(copy.Equals(&source));
  copy.Pop();
  EXPECT_FALSE(copy.Equals(&source)) << "counts differ";
  EXPECT_FALSE(copy.Equals(nullptr));

  TLaIntegerArray plain;  // a stack is an array, so it compares
  EXPECT_FALSE(plain.Equals(&copy));
  TLaStringKey key;
  ExpectRaises<EInvalidCast>([&] { copy.Assign(&key); }, u"Invalid class typecast");
  EXPECT_EQ(copy.Count(), 11);

  EXPECT_FALSE(copy.IsDefault());
  copy.Reset();
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_TRUE(copy.IsDefault());
}

// --- string stack ---

TEST(LaStringStack, LastInFirstOut) {
  TLaStringStack stack;
  EXPECT_EQ(stack.Pop(), u"");
  stack.Push(u"a");
  stack.Push(u"b");
  EXPECT_EQ(stack.Pop(), u"b");
  EXPECT_EQ(stack.Pop(), u"a");
  EXPECT_EQ(stack.Pop(), u"");
  EXPECT_EQ(stack.Count(), 0);
}

// --- object stack ---

TEST(LaObjectStack, PopHandsBackAndDropFrees) {
  Destructions log;
  TLaObjectStack stack;
  EXPECT_EQ(stack.Pop(), nullptr);
  EXPECT_EQ(stack.Peek(), nullptr);
  EXPECT_EQ(stack.Top(), nullptr);
  stack.Drop();  // empty: nothing
  stack.Push(new TContTestItem(1));
  stack.Push(new TContTestItem(2));
  EXPECT_EQ(static_cast<TContTestItem*>(stack.Peek())->Key, 2);
  EXPECT_EQ(stack.Top(), stack.Peek());
  std::unique_ptr<TObject> popped(stack.Pop());
  EXPECT_TRUE(log.Keys.empty()) << "Pop never frees";
  stack.Drop();
  EXPECT_EQ(log.Keys, (std::vector<int>{1}));
  EXPECT_EQ(stack.Count(), 0);
}

TEST(LaObjectStack, DestructionFreesOwnedEntriesOnce) {
  Destructions log;
  {
    TLaObjectStack stack;
    for (int key : {1, 2, 3}) stack.Push(new TContTestItem(key));
  }
  EXPECT_EQ(log.Keys, (std::vector<int>{3, 2, 1}));

  log.Keys.clear();
  TContTestItem a(7), b(8);
  {
    TLaObjectStack stack;
    stack.SetOwnsObjects(false);
    stack.Push(&a);
    stack.Push(&b);
    stack.Drop();
  }
  EXPECT_TRUE(log.Keys.empty());
}

// --- object list ---

TEST(LaObjectList, OwningListFreesWhatItLoses) {
  Destructions log;
  {
    TLaObjectList list;
    EXPECT_TRUE(list.OwnsObjects());
    Fill(list, {1, 2, 3, 4, 5});
    list.Delete(0);
    EXPECT_EQ(log.Keys, (std::vector<int>{1}));
    std::unique_ptr<TObject> extracted(list.Extract(list.Items(0)));
    EXPECT_EQ(log.Keys, (std::vector<int>{1})) << "Extract does not free";
    list.SetItems(0, new TContTestItem(6));
    EXPECT_EQ(log.Keys, (std::vector<int>{1, 3})) << "the replaced entry";
    list.Remove(list.Items(1));
    EXPECT_EQ(log.Keys, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(Keys(list), (std::vector<int>{6, 5}));
  }
  // The extracted entry goes first (its owner was declared last), then the list's entries
  // from the last.
  EXPECT_EQ(log.Keys, (std::vector<int>{1, 3, 4, 2, 5, 6}));
}

TEST(LaObjectList, ClearFreesFromTheLast) {
  Destructions log;
  TLaObjectList list;
  Fill(list, {1, -1, 2, 3});
  list.Clear();
  EXPECT_EQ(log.Keys, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(list.Count(), 0);
}

TEST(LaObjectList, NonOwningListFreesNothing) {
  Destructions log;
  TContTestItem a(1), b(2);
  {
    TLaObjectList list;
    list.SetOwnsObjects(false);
    list.Add(&a);
    list.Add(&b);
    list.Delete(0);
    list.SetItems(0, &a);
    list.Add(&b);
    list.Clear();
    list.Add(&a);
  }
  EXPECT_TRUE(log.Keys.empty());
}

TEST(LaObjectList, BadIndexRaises) {
  TLaObjectList list;
  Fill(list, {1});
  ExpectRaises<EListError>([&] { list.Items(1); }, u"List index out of bounds (1)");
  ExpectRaises<EListError>([&] { list.Delete(-1); }, u"List index out of bounds (-1)");
  ExpectRaises<EListError>([&] { list.Insert(2, nullptr); }, u"List index out of bounds (2)");
}

TEST(LaObjectList, AssignClonesAndKeepsNils) {
  Destructions log;
  TLaObjectList source;
  Fill(source, {1, -1, 2, -1});
  TLaObjectList copy;
  Fill(copy, {9});
  copy.Assign(source);
  EXPECT_EQ(log.Keys, (std::vector<int>{9}));
  EXPECT_EQ(Keys(copy), (std::vector<int>{1, -1, 2, -1}));
  EXPECT_NE(copy.Items(0), source.Items(0)) << "clones, not shared entries";
  EXPECT_TRUE(copy.Equals(&source));
  copy.Assign(copy);
  EXPECT_EQ(copy.Count(), 4);

  TLaObjectList foreign;
  foreign.Add(new TPlain);
  EXPECT_THROW(copy.Assign(foreign), EInvalidCast);
}

TEST(LaObjectList, FailedAssignLeavesTheTargetAsItWas) {
  struct Case {
    const char* Name;
    std::function<TObject*()> Bad;
  };
  const Case cases[] = {
      {"foreign entry", [] { return new TPlain; }},
      {"failing clone", [] { return new TUncopyableItem(4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Destructions log;
    TLaObjectList source;
    Fill(source, {1, 2});
    source.Add(c.Bad());
    Fill(source, {3});
    TLaObjectList target;
    Fill(target, {7, 8});
    EXPECT_THROW(target.Assign(source), Exception);
    EXPECT_EQ(Keys(target), (std::vector<int>{7, 8}));
    EXPECT_EQ(std::count_if(log.Keys.begin(), log.Keys.end(), [](int k) { return k >= 7; }), 0)
        << "no entry of the target was freed";
  }
}

TEST(LaObjectList, Equality) {
  struct Case {
    std::vector<int> A, B;
    bool Equal;
  };
  const Case cases[] = {
      {{}, {}, true},
      {{1, -1}, {1, -1}, true},
      {{1, -1}, {-1, 1}, false},  // only where the nil stands differs
      {{1, 2}, {1, 3}, false},
      {{1}, {1, 1}, false},
  };
  for (const Case& c : cases) {
    TLaObjectList a, b;
    Fill(a, c.A);
    Fill(b, c.B);
    EXPECT_EQ(a.Equals(&b), c.Equal) << Keys(a).size() << " vs " << Keys(b).size();
  }
}

TEST(LaObjectList, SortOrdersByCompare) {
  TLaObjectList list;
  Fill(list, {5, 3, 9, 1, 3});
  auto* firstThree = list.Items(1);
  list.Sort();
  EXPECT_EQ(Keys(list), (std::vector<int>{1, 3, 3, 5, 9}));
  EXPECT_EQ(list.Items(1), firstThree) << "equal entries keep their order";
  TLaObjectList empty;
  empty.Sort();
}

TEST(LaObjectList, SortRefusesEntriesThatCannotCompare) {
  const std::u16string message =
      u"List items must be derived from TLaObject in order to enable sorting!";
  TLaObjectList plainFirst;
  TObject* plain = new TPlain;
  plainFirst.Add(plain);
  Fill(plainFirst, {2, 1});
  ExpectRaises<Exception>([&] { plainFirst.Sort(); }, message);
  EXPECT_EQ(plainFirst.Items(0), plain);
  EXPECT_EQ(static_cast<TContTestItem*>(plainFirst.Items(1))->Key, 2) << "order unchanged";

  TLaObjectList withNil;
  Fill(withNil, {2, -1, 1});
  ExpectRaises<Exception>([&] { withNil.Sort(); }, message);
  EXPECT_EQ(Keys(withNil), (std::vector<int>{2, -1, 1}));
}

// Compare that breaks every rule a sort relies on.
class TContTestChaotic : public TLaObject {
  VX_LA_CLASS(TContTestChaotic, TLaObject)

 public:
  explicit TContTestChaotic(int Id = 0) : Id(Id) {}
  int Id;
  mutable unsigned State = 12345;
  int Compare(const TLaObject*) const override {
    State = State * 1103515245u + 12345u;
    return static_cast<int>((State >> 16) % 3) - 1;
  }
};
VX_LA_REGISTER(TContTestChaotic);

TEST(LaObjectList, InconsistentCompareNeitherCrashesNorLosesEntries) {
  TLaObjectList list;
  for (int i = 0; i < 200; ++i) list.Add(std::make_unique<TContTestChaotic>(i));
  list.Sort();
  std::vector<bool> seen(200, false);
  for (TObject* item : list)
    seen[static_cast<size_t>(static_cast<TContTestChaotic*>(item)->Id)] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 200);
}

// --- owned, searchable entries ---

TEST(LaObjects, LinearSearchFindsTheLowestMatch) {
  TLaObjects table;
  EXPECT_FALSE(table.Sorted());
  const std::vector<std::pair<int, std::u16string>> entries = {
      {3, u"c"}, {1, u"a"}, {3, u"c2"}, {2, u"b"}};
  for (const auto& [key, name] : entries)
    table.List().Add(std::make_unique<TContTestItem>(key, name));
  const TContTestItem three(3);
  EXPECT_EQ(table.IndexOf(&three), 0);
  const TLaStringKey b(u"b");
  EXPECT_EQ(table.IndexOf(&b), 3);
  EXPECT_EQ(table.Find(&b), table.List().Items(3));
  const TContTestItem missing(7);
  EXPECT_EQ(table.IndexOf(&missing), -1);
  EXPECT_EQ(table.Find(&missing), nullptr);
}

TEST(LaObjects, SortedSearchIsBinary) {
  TLaObjects table;
  for (int key : {40, 10, 30, 50, 20, 60, 0})
    table.List().Add(std::make_unique<TContTestItem>(key));
  table.Sort();
  EXPECT_TRUE(table.Sorted());
  for (int i = 0; i < 7; ++i) {
    const TContTestItem key(i * 10);
    EXPECT_EQ(table.IndexOf(&key), i);
    const TContTestItem between(i * 10 + 5);
    EXPECT_EQ(table.IndexOf(&between), -1);
  }
  // Adding keeps the flag; the binary search then misses an entry out of place.
  table.List().Add(std::make_unique<TContTestItem>(5));
  EXPECT_TRUE(table.Sorted());
  const TContTestItem five(5);
  EXPECT_EQ(table.IndexOf(&five), -1);
  table.Sort();
  EXPECT_EQ(table.IndexOf(&five), 1);
}

TEST(LaObjects, AssignClonesEntriesAndOwnsThem) {
  Destructions log;
  {
    TLaObjects source;
    source.List().Add(std::make_unique<TContTestItem>(2));
    source.List().Add(std::make_unique<TContTestItem>(1));
    source.Sort();
    TLaObjects copy;
    copy.List().Add(std::make_unique<TContTestItem>(9));
    copy.Assign(&source);
    EXPECT_EQ(log.Keys, (std::vector<int>{9}));
    EXPECT_EQ(Keys(copy.List()), (std::vector<int>{1, 2}));
    EXPECT_FALSE(copy.Sorted()) << "Assign leaves the flag alone";

    std::unique_ptr<TLaObject> clone = source.Clone();
    EXPECT_EQ(clone->ClassName(), u"TLaObjects");
    EXPECT_EQ(static_cast<TLaObjects*>(clone.get())->Count(), 2);

    TLaIntegerArray wrong;
    ExpectRaises<EInvalidCast>([&] { copy.Assign(&wrong); }, u"Invalid class typecast");
    EXPECT_EQ(copy.Count(), 2);
    log.Keys.clear();
  }
  EXPECT_EQ(log.Keys.size(), 6u) << "source, copy and clone entries, each once";
}

}  // namespace
}  // namespace vx
