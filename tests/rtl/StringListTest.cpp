#include "rtl/StringList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Exception.h"

namespace vx {
namespace {

// Counts destructions, to check what an owning list frees.
class TCounted : public TObject {
 public:
  explicit TCounted(int& Destroyed) : Destroyed_(Destroyed) {}
  ~TCounted() override { ++Destroyed_; }

 private:
  int& Destroyed_;
};

std::vector<std::u16string> Items(const TStringList& List) {
  std::vector<std::u16string> result;
  for (int i = 0; i < List.Count(); ++i) result.push_back(List.Strings(i));
  return result;
}

using Lines = std::vector<std::u16string>;

template <class E>
void ExpectRaises(const std::function<void()>& Action, const std::u16string& Message) {
  try {
    Action();
    ADD_FAILURE() << "nothing raised; expected " << ToUtf8(Message);
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), Message);
  }
}

TEST(StringList, UnsortedAddInsertDeleteKeepOrder) {
  TStringList list;
  EXPECT_EQ(list.Add(u"b"), 0);
  EXPECT_EQ(list.Add(u"a"), 1);
  list.Insert(0, u"c");
  list.Insert(3, u"d");  // Count is a valid insert position
  EXPECT_EQ(Items(list), (Lines{u"c", u"b", u"a", u"d"}));
  list.Delete(1);
  EXPECT_EQ(Items(list), (Lines{u"c", u"a", u"d"}));
  list.Move(0, 2);
  EXPECT_EQ(Items(list), (Lines{u"a", u"d", u"c"}));
  list.Exchange(0, 1);
  EXPECT_EQ(Items(list), (Lines{u"d", u"a", u"c"}));
  list.SetStrings(1, u"x");
  EXPECT_EQ(list.Strings(1), u"x");
  // Duplicates only matter in sorted mode.
  list.SetDuplicates(dupError);
  EXPECT_EQ(list.Add(u"x"), 3);
}

TEST(StringList, IndexOfFollowsCaseSensitivity) {
  TStringList list;
  list.Add(u"Alpha");
  list.Add(u"\u00C4rger");
  EXPECT_EQ(list.IndexOf(u"ALPHA"), 0);
  EXPECT_EQ(list.IndexOf(u"\u00E4RGER"), 1) << "non-ASCII letters fold too";
  EXPECT_EQ(list.IndexOf(u"Alph"), -1);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(u"ALPHA"), -1);
  EXPECT_EQ(list.IndexOf(u"Alpha"), 0);
}

TEST(StringList, BadIndexesRaiseWithTheIndex) {
  TStringList list;
  list.Add(u"a");
  list.Add(u"b");
  struct Case {
    const char* What;
    std::function<void()> Action;
    int Index;
  };
  const Case cases[] = {
      {"Strings", [&] { list.Strings(2); }, 2},
      {"Strings", [&] { list.Strings(-1); }, -1},
      {"SetStrings", [&] { list.SetStrings(2, u"x"); }, 2},
      {"Objects", [&] { list.Objects(5); }, 5},
      {"SetObjects", [&] { list.SetObjects(-2, nullptr); }, -2},
      {"Delete", [&] { list.Delete(2); }, 2},
      {"Insert", [&] { list.Insert(3, u"x"); }, 3},
      {"Insert", [&] { list.Insert(-1, u"x"); }, -1},
      {"Exchange", [&] { list.Exchange(0, 2); }, 2},
      {"Move", [&] { list.Move(7, 0); }, 7},
      {"Names", [&] { list.Names(2); }, 2},
      {"ValueFromIndex", [&] { list.ValueFromIndex(2); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ExpectRaises<EStringListError>(c.Action,
                                   u"List index out of bounds (" + IntToStr(c.Index) + u")");
  }
  EXPECT_EQ(Items(list), (Lines{u"a", u"b"}));
}

TEST(StringList, SortedAddFindsItsPlace) {
  TStringList list;
  list.SetSorted(true);
  for (const char16_t* s : {u"delta", u"Bravo", u"alpha", u"charlie"}) list.Add(s);
  EXPECT_EQ(Items(list), (Lines{u"alpha", u"Bravo", u"charlie", u"delta"}));
  int index = -1;
  EXPECT_TRUE(list.Find(u"BRAVO", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.Find(u"beta", index));
  EXPECT_EQ(index, 1) << "where it would be inserted";
  EXPECT_FALSE(list.Find(u"zulu", index));
  EXPECT_EQ(index, 4);
  EXPECT_EQ(list.IndexOf(u"Charlie"), 2);
  EXPECT_EQ(list.IndexOf(u"echo"), -1);
}

TEST(StringList, SortedListRefusesPositionalChanges) {
  TStringList list;
  list.Add(u"b");
  list.Add(u"a");
  list.SetSorted(true);
  const std::function<void()> actions[] = {
      [&] { list.Insert(0, u"c"); },
      [&] { list.InsertObject(0, u"c", nullptr); },
      [&] { list.SetStrings(0, u"c"); },
      [&] { list.Exchange(0, 1); },
      [&] { list.Move(0, 1); },
      [&] { list.CustomSort([](TStringList&, int, int) { return 0; }); },
  };
  for (const auto& action : actions)
    ExpectRaises<EStringListError>(action, u"Operation not allowed on sorted list");
  EXPECT_EQ(Items(list), (Lines{u"a", u"b"}));
}

TEST(StringList, DuplicatesRuleInSortedMode) {
  struct Case {
    TDuplicates Rule;
    int Index;  // the result of adding "B" to {a, b, c}
    Lines After;
  };
  const Case cases[] = {
      {dupIgnore, 1, {u"a", u"b", u"c"}},
      {dupAccept, 1, {u"a", u"B", u"b", u"c"}},  // before the equal string
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.Rule);
    for (const char16_t* s : {u"c", u"a", u"b"}) list.Add(s);
    EXPECT_EQ(list.Add(u"B"), c.Index);
    EXPECT_EQ(Items(list), c.After);
  }
  TStringList list;
  list.SetSorted(true);
  list.SetDuplicates(dupError);
  list.Add(u"a");
  ExpectRaises<EStringListError>([&] { list.Add(u"A"); }, u"String list does not allow duplicates");
  EXPECT_EQ(list.Count(), 1);
}

TEST(StringList, SortIsStableAndFollowsCaseSensitivity) {
  TStringList list;
  for (const char16_t* s : {u"b", u"A", u"B", u"a"}) list.Add(s);
  list.SetSorted(true);
  EXPECT_EQ(Items(list), (Lines{u"A", u"a", u"b", u"B"}));
  list.SetCaseSensitive(true);  // re-sorts: ordinal, upper case first
  EXPECT_EQ(Items(list), (Lines{u"A", u"B", u"a", u"b"}));
  list.SetSorted(false);
  list.Add(u"0");
  EXPECT_EQ(list.Strings(4), u"0") << "unsorted again: appended";
}

TEST(StringList, CustomSortSurvivesBadComparisons) {
  TStringList list;
  for (int i = 0; i < 50; ++i) list.Add(IntToStr(i));
  // Inconsistent: claims every pair is out of order.
  list.CustomSort([](TStringList&, int, int) { return 1; });
  TStringList check;
  check.Assign(list);
  check.SetSorted(true);
  for (int i = 0; i < 50; ++i) EXPECT_GE(check.IndexOf(IntToStr(i)), 0) << i;
  EXPECT_EQ(list.Count(), 50);

  // A comparison that raises midway leaves the order as it was.
  const Lines before = Items(list);
  int calls = 0;
  EXPECT_THROW(list.CustomSort([&](TStringList&, int, int) -> int {
    if (++calls == 20) throw EConvertError(u"boom");
    return -1;
  }),
               EConvertError);
  EXPECT_EQ(Items(list), before);

  // A proper comparison by number, reading the list through its indexes.
  list.CustomSort(
      [](TStringList& l, int a, int b) { return StrToInt(l.Strings(b)) - StrToInt(l.Strings(a)); });
  EXPECT_EQ(list.Strings(0), u"49");
  EXPECT_EQ(list.Strings(49), u"0");
}

TEST(StringList, OwnedObjectsAreFreedOnce) {
  int destroyed = 0;
  {
    TStringList list;
    list.SetOwnsObjects(true);
    list.AddObject(u"a", new TCounted(destroyed));
    list.AddObject(u"b", new TCounted(destroyed));
    list.AddObject(u"c", new TCounted(destroyed));
    list.AddObject(u"d", new TCounted(destroyed));
    list.Delete(0);
    EXPECT_EQ(destroyed, 1);
    TObject* kept = list.Objects(0);
    list.SetObjects(0, kept);  // the same object again: nothing freed
    EXPECT_EQ(destroyed, 1);
    list.SetObjects(0, new TCounted(destroyed));
    EXPECT_EQ(destroyed, 2) << "the replaced object";
    list.Move(0, 2);
    list.Exchange(0, 1);
    EXPECT_EQ(destroyed, 2);
    list.Clear();
    EXPECT_EQ(destroyed, 5);
    list.AddObject(u"e", new TCounted(destroyed));
  }
  EXPECT_EQ(destroyed, 6) << "the destructor frees the rest";
}

TEST(StringList, NonOwningListFreesNothing) {
  int destroyed = 0;
  TCounted a(destroyed), b(destroyed);
  {
    TStringList list;
    list.AddObject(u"a", &a);
    list.AddObject(u"b", &b);
    list.Delete(0);
    list.SetObjects(0, &a);
    EXPECT_EQ(list.IndexOfObject(&a), 0);
    list.Clear();
    list.AddObject(u"b", &b);
  }
  EXPECT_EQ(destroyed, 0);
}

TEST(StringList, IgnoredDuplicateObjectIsFreedByAnOwningList) {
  int destroyed = 0;
  TStringList list;
  list.SetOwnsObjects(true);
  list.SetSorted(true);
  auto* first = new TCounted(destroyed);
  list.AddObject(u"a", first);
  EXPECT_EQ(list.AddObject(u"a", new TCounted(destroyed)), 0);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(list.Objects(0), first);
  EXPECT_EQ(list.AddObject(u"a", first), 0) << "its own object is not freed";
  EXPECT_EQ(destroyed, 1);
}

// An object handed over as a unique_ptr is never lost: the list holds it, frees it as an
// ignored duplicate, or it is freed when the call raises or the list does not own objects.
TEST(StringList, ObjectsHandedOverWholeAreHeldOrFreed) {
  struct Case {
    const char* Name;
    bool Owns;
    TDuplicates Duplicates;
    const char16_t* Second;  // the string the second object is added under
    bool Raises;
    int FreedAtOnce;  // the second object
  };
  const Case cases[] = {
      {"owning list, new string", true, dupError, u"b", false, 0},
      {"owning list, ignored duplicate", true, dupIgnore, u"a", false, 1},
      {"owning list, duplicate refused", true, dupError, u"a", true, 1},
      {"list that does not own its objects", false, dupAccept, u"b", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    int destroyed = 0;
    {
      TStringList list;
      list.SetSorted(true);
      list.SetDuplicates(c.Duplicates);
      list.SetOwnsObjects(true);
      auto first = std::make_unique<TCounted>(destroyed);
      TCounted* held = first.get();
      EXPECT_EQ(list.AddObject(u"a", std::move(first)), 0);
      list.SetOwnsObjects(c.Owns);
      if (c.Raises) {
        EXPECT_THROW(list.AddObject(c.Second, std::make_unique<TCounted>(destroyed)),
                     EStringListError);
      } else {
        list.AddObject(c.Second, std::make_unique<TCounted>(destroyed));
      }
      EXPECT_EQ(destroyed, c.FreedAtOnce);
      EXPECT_EQ(list.Objects(0), held);
      list.SetOwnsObjects(true);
    }
    EXPECT_EQ(destroyed, 2) << "the list freed the rest";
  }
}

TEST(StringList, TextSplitsAtEveryLineBreakKind) {
  struct Case {
    std::u16string In;
    Lines Out;
  };
  const Case cases[] = {
      {u"", {}},
      {u"one", {u"one"}},
      {u"a\r\nb", {u"a", u"b"}},
      {u"a\nb\rc", {u"a", u"b", u"c"}},
      {u"a\r\n", {u"a"}},  // no empty line after the last break
      {u"\r\n", {u""}},
      {u"a\r\r\nb", {u"a", u"", u"b"}},
      {u"a\n\nb\n\n", {u"a", u"", u"b", u""}},
      {u"\n\rx", {u"", u"", u"x"}},  // LF CR is two breaks
  };
  for (const Case& c : cases) {
    TStringList list;
    list.Add(u"old");
    list.SetText(c.In);
    EXPECT_EQ(Items(list), c.Out) << ToUtf8(c.In);
  }
  TStringList list;
  list.SetText(u"x\ny");
  EXPECT_EQ(list.Text(), u"x\r\ny\r\n");
  list.Clear();
  EXPECT_EQ(list.Text(), u"");
}

TEST(StringList, CommaTextQuotesWhatNeedsIt) {
  struct Case {
    Lines Strings;
    std::u16string Text;
  };
  const Case cases[] = {
      {{}, u""},
      {{u""}, u"\"\""},
      {{u"a", u"b"}, u"a,b"},
      {{u"a b", u"c,d", u"say \"hi\"", u""}, u"\"a b\",\"c,d\",\"say \"\"hi\"\"\","},
      {{u"tab\there"}, u"\"tab\there\""},
  };
  for (const Case& c : cases) {
    TStringList list;
    for (const auto& s : c.Strings) list.Add(s);
    EXPECT_EQ(list.CommaText(), c.Text);
    TStringList back;
    back.SetCommaText(c.Text);
    EXPECT_EQ(Items(back), c.Strings) << ToUtf8(c.Text);
  }
}

TEST(StringList, SetCommaTextSplitsAtBlanksAndCommas) {
  struct Case {
    std::u16string In;
    Lines Out;
  };
  const Case cases[] = {
      {u"  a b ,c", {u"a", u"b", u"c"}},
      {u"a,,b", {u"a", u"", u"b"}},
      {u"a,", {u"a", u""}},
      {u",", {u"", u""}},
      {u"\"x\"\"y\", z", {u"x\"y", u"z"}},
      {u"\"open", {u"open"}},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetCommaText(c.In);
    EXPECT_EQ(Items(list), c.Out) << ToUtf8(c.In);
  }
}

TEST(StringList, NamesAndValues) {
  TStringList list;
  list.SetText(u"Key=1\nempty=\nplain\nmulti=a=b");
  struct Case {
    int Index;
    std::u16string Name, Value;
  };
  const Case cases[] = {
      {0, u"Key", u"1"}, {1, u"empty", u""}, {2, u"", u""}, {3, u"multi", u"a=b"}};
  for (const Case& c : cases) {
    EXPECT_EQ(list.Names(c.Index), c.Name);
    EXPECT_EQ(list.ValueFromIndex(c.Index), c.Value);
  }
  EXPECT_EQ(list.Values(u"KEY"), u"1");
  EXPECT_EQ(list.IndexOfName(u"multi"), 3);
  EXPECT_EQ(list.IndexOfName(u"plain"), -1) << "a string without separator has no name";
  EXPECT_EQ(list.Values(u"missing"), u"");

  list.SetValues(u"key", u"2");
  EXPECT_EQ(list.Strings(0), u"key=2");
  list.SetValues(u"new", u"3");
  EXPECT_EQ(list.Strings(4), u"new=3");
  list.SetValues(u"multi", u"");
  EXPECT_EQ(list.IndexOfName(u"multi"), -1);
  EXPECT_EQ(list.Count(), 4);

  list.SetNameValueSeparator(u':');
  list.Add(u"host:example");
  EXPECT_EQ(list.Values(u"host"), u"example");
  EXPECT_EQ(list.Values(u"key"), u"") << "'=' is no longer the separator";
}

TEST(StringList, AssignCopiesStringsAndReferences) {
  int destroyed = 0;
  TCounted object(destroyed);
  TStringList source;
  source.SetNameValueSeparator(u':');
  source.AddObject(u"b", &object);
  source.Add(u"a");

  TStringList copy;
  copy.Add(u"old");
  copy.Assign(source);
  EXPECT_EQ(Items(copy), (Lines{u"b", u"a"}));
  EXPECT_EQ(copy.Objects(0), &object);
  EXPECT_EQ(copy.NameValueSeparator(), u':');

  TStringList sorted;
  sorted.SetSorted(true);
  sorted.SetOwnsObjects(true);
  sorted.Assign(&source);  // through the TPersistent entry
  EXPECT_EQ(Items(sorted), (Lines{u"a", u"b"}));
  EXPECT_EQ(sorted.Objects(1), nullptr) << "an owning list does not take foreign objects";

  copy.AddStrings(copy);
  EXPECT_EQ(Items(copy), (Lines{u"b", u"a", u"b", u"a"}));
  copy.Assign(copy);
  EXPECT_EQ(copy.Count(), 4);
  EXPECT_EQ(destroyed, 0);
}

TEST(StringList, AssignFromAnotherClassFollowsThePersistentRule) {
  TStringList list;
  TPersistent other;
  ExpectRaises<EConvertError>([&] { list.Assign(&other); },
                              u"Cannot assign a TPersistent to a TStringList");
  ExpectRaises<EConvertError>([&] { list.Assign(static_cast<const TPersistent*>(nullptr)); },
                              u"Cannot assign a nil to a TStringList");
  ExpectRaises<EConvertError>([&] { other.Assign(&list); },
                              u"Cannot assign a TStringList to a TPersistent");
}

}  // namespace
}  // namespace vx
