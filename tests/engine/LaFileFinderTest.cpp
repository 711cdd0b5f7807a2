#include "engine/LaFileFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "rtl/SysUtils.h"

namespace vx {
namespace {

using test::CurrentDir;
using test::TTempDir;

std::vector<std::u16string> Results(const TLaFileFinder& Finder) {
  std::vector<std::u16string> result;
  for (int i = 0; i < Finder.Count(); ++i) result.push_back(Finder.Items(i));
  return result;
}

std::vector<std::u16string> Sorted(std::vector<std::u16string> List) {
  std::sort(List.begin(), List.end());
  return List;
}

// root: a.lex b.lex c.txt .lex-less noext, hidden h.lex, system s.lex, directory sub.lex
// (matching the mask) with d.lex, directory plain with e.lex, hidden directory hid with
// g.lex.
class FileFinderTest : public ::testing::Test {
 protected:
  // One tree per test: CTest runs the tests side by side.
  FileFinderTest()
      : Tree(u"finder-" +
             FromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    Tree.File(u"a.lex");
    Tree.File(u"b.lex");
    Tree.File(u"c.txt");
    Tree.File(u"noext");
    Tree.File(u"h.lex", FILE_ATTRIBUTE_HIDDEN);
    Tree.File(u"s.lex", FILE_ATTRIBUTE_SYSTEM);
    Tree.Dir(u"sub.lex");
    Tree.File(u"sub.lex\\d.lex");
    Tree.Dir(u"plain");
    Tree.File(u"plain\\e.lex");
    Tree.Dir(u"hid", FILE_ATTRIBUTE_HIDDEN);
    Tree.File(u"hid\\g.lex");
  }
  std::u16string Full(const std::u16string& Relative) const {
    return Tree.Path() + u'\\' + Relative;
  }

  TTempDir Tree;
};

TEST_F(FileFinderTest, Defaults) {
  TLaFileFinder finder;
  EXPECT_EQ(finder.Directory, u"");
  EXPECT_EQ(finder.Kinds, 1);
  EXPECT_EQ(finder.Options, 0);
  EXPECT_EQ(finder.Mask, u"*.*");
  EXPECT_EQ(finder.Count(), 0);
}

TEST_F(FileFinderTest, KindsOptionsAndMasks) {
  struct TCase {
    const char* Label;
    std::u16string Mask;
    uint8_t Kinds, Options;
    std::vector<std::u16string> Expected;  // "@" stands for the tree's path
  };
  const std::vector<TCase> cases = {
      {"mask, full paths, this level only", u"*.lex", 1, 0, {u"@\\a.lex", u"@\\b.lex"}},
      {"bare names", u"*.lex", 1, 1, {u"a.lex", u"b.lex"}},
      {"no extension", u"*.lex", 1, 2, {u"@\\a", u"@\\b"}},
      {"bare names without extension", u"*.lex", 1, 3, {u"a", u"b"}},
      {"every file", u"*.*", 1, 1, {u"a.lex", u"b.lex", u"c.txt", u"noext"}},
      {"directories only", u"*", 2, 1, {u"plain", u"sub.lex"}},
      {"directories only, matching", u"*.lex", 2, 3, {u"sub"}},
      {"files and directories", u"*.lex", 3, 1, {u"a.lex", u"b.lex", u"sub.lex"}},
      {"no kinds", u"*.lex", 0, 0, {}},
      {"recursive",
       u"*.lex",
       1,
       5,
       {u"a.lex", u"b.lex", u"d.lex", u"e.lex"}},  // never into the hidden directory
      {"recursive with directories",
       u"*.lex",
       3,
       5,
       {u"a.lex", u"b.lex", u"d.lex", u"e.lex", u"sub.lex"}},
      {"recursive full paths",
       u"*.lex",
       1,
       4,
       {u"@\\a.lex", u"@\\b.lex", u"@\\plain\\e.lex", u"@\\sub.lex\\d.lex"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TLaFileFinder finder;
    finder.Directory = Tree.Path();
    finder.Mask = c.Mask;
    finder.Kinds = c.Kinds;
    finder.Options = c.Options;
    finder.Search();
    std::vector<std::u16string> expected;
    for (const std::u16string& e : c.Expected)
      expected.push_back(StringReplaceAll(e, u"@", Tree.Path()));
    EXPECT_EQ(Sorted(Results(finder)), Sorted(expected));
  }
}

// A directory's own matches come first, then each subdirectory's depth-first.
TEST(FileFinder, RecursionOrderIsDepthFirstAfterTheLevelsOwnMatches) {
  TTempDir tree(u"finder-order");
  tree.Dir(u"s");
  tree.Dir(u"s\\t");
  tree.File(u"s\\t\\3.lex");
  tree.File(u"s\\2.lex");
  tree.File(u"1.lex");
  TLaFileFinder finder;
  finder.Directory = tree.Path();
  finder.Mask = u"*.lex";
  finder.Options = 4;
  finder.Search();
  EXPECT_EQ(Results(finder),
            (std::vector<std::u16string>{tree.Path() + u"\\1.lex", tree.Path() + u"\\s\\2.lex",
                                         tree.Path() + u"\\s\\t\\3.lex"}));
}

// Whatever order siblings come in, each subtree's results stay together.
TEST(FileFinder, SiblingSubtreesAreNotInterleaved) {
  TTempDir tree(u"finder-siblings");
  for (const char16_t* dir : {u"x", u"y"}) {
    const std::u16string d(dir);
    tree.Dir(d);
    tree.Dir(d + u"\\deep");
    tree.File(d + u"\\" + d + u"1.lex");
    tree.File(d + u"\\deep\\" + d + u"2.lex");
  }
  TLaFileFinder finder;
  finder.Directory = tree.Path();
  finder.Mask = u"*.lex";
  finder.Options = 5;
  finder.Search();
  const std::vector<std::u16string> got = Results(finder);
  ASSERT_EQ(got.size(), 4u);
  const char16_t first = got[0][0];
  const char16_t second = first == u'x' ? u'y' : u'x';
  EXPECT_EQ(got, (std::vector<std::u16string>{
                     std::u16string(1, first) + u"1.lex", std::u16string(1, first) + u"2.lex",
                     std::u16string(1, second) + u"1.lex", std::u16string(1, second) + u"2.lex"}));
}

TEST_F(FileFinderTest, AppendsAndLeavesFilesAloneWithoutMatches) {
  TLaFileFinder finder;
  finder.Files().Add(u"earlier");
  finder.Directory = Tree.Path();
  finder.Mask = u"*.none";
  finder.Search();
  EXPECT_EQ(Results(finder), std::vector<std::u16string>{u"earlier"});
  finder.Mask = u"a.*";
  finder.Search();
  EXPECT_EQ(Results(finder), (std::vector<std::u16string>{u"earlier", Full(u"a.lex")}));
}

TEST_F(FileFinderTest, CurrentDirectoryIsRestored) {
  const std::u16string before = CurrentDir();
  struct TCase {
    const char* Label;
    std::u16string Directory;
    uint8_t Options;
    int Count;
  };
  const std::vector<TCase> cases = {
      {"recursive search", Tree.Path(), 4, 4},
      {"missing directory finds nothing", Tree.Path() + u"\\missing", 4, 0},
      {"empty directory does nothing", u"", 4, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TLaFileFinder finder;
    finder.Directory = c.Directory;
    finder.Mask = u"*.lex";
    finder.Options = c.Options;
    finder.Search();
    EXPECT_EQ(finder.Count(), c.Count);
    EXPECT_EQ(CurrentDir(), before);
  }
}

TEST_F(FileFinderTest, CurrentDirectoryIsRestoredWhenTheSearchFails) {
  const std::u16string before = CurrentDir();
  TLaFileFinder finder;
  finder.Directory = Tree.Path();
  finder.Mask = u"*.lex";
  finder.Options = 4;
  // A sorted list that refuses duplicates makes the second search raise midway.
  finder.Files().SetSorted(true);
  finder.Files().SetDuplicates(dupError);
  finder.Search();
  EXPECT_THROW(finder.Search(), EStringListError);
  EXPECT_EQ(CurrentDir(), before);
}

}  // namespace
}  // namespace vx
