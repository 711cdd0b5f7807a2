#include "engine/LaSystemIntegration.h"

#include <gtest/gtest.h>

#include <set>

#include "common/TempDirTest.h"
#include "engine/LaUninstallFile.h"
#include "foundation/LaString.h"
#include "rtl/Exception.h"
#include "rtl/SysUtils.h"

namespace vx {
namespace {

TEST(FileAssociationsTest, RegistryData) {
  EXPECT_EQ(TLaFileAssociations::IconData(u"X", 0), u"\"X\\Vexilon.exe\",1");
  EXPECT_EQ(TLaFileAssociations::IconData(u"C:\\Vx\\", 1), u"\"C:\\Vx\\Vexilon.exe\",2");
  EXPECT_EQ(TLaFileAssociations::OpenCommand(u"X"), u"\"X\\Vexilon.exe\" \"%1\"");
  EXPECT_EQ(TLaFileAssociations::OpenCommand(u"D:\\My Tools\\"),
            u"\"D:\\My Tools\\Vexilon.exe\" \"%1\"");
  EXPECT_EQ(std::u16string(TLaFileAssociations::Items(0).Extension), u".vxp");
  EXPECT_EQ(std::u16string(TLaFileAssociations::Items(1).Extension), u".vxe");
  EXPECT_THROW(TLaFileAssociations::Items(2), ERangeError);
}

TEST(FileAssociationsTest, ClassAndDescriptionByIndex) {
  struct Case {
    int Index;
    const char16_t* FileClass;
    const char16_t* Description;
  };
  // Only index 1 is the package; any other index falls back to the project.
  const Case cases[] = {
      {0, u"VexilonProject", u"Vexilon project file"},
      {1, u"VexilonPackage", u"Vexilon package file"},
      {7, u"VexilonProject", u"Vexilon project file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Index);
    EXPECT_EQ(TLaFileAssociations::FileClass(c.Index), c.FileClass);
    EXPECT_EQ(TLaFileAssociations::Description(c.Index), c.Description);
  }
}

TEST(UniqueNameTest, FirstFreeCandidate) {
  struct Case {
    bool IsFile;
    const char16_t* Name;
    std::set<std::u16string> Taken;
    const char16_t* Expected;
  };
  const Case cases[] = {
      {true, u"C:\\a.b\\Vexilon", {u"C:\\a.b\\Vexilon"}, u"C:\\a.b\\Vexilon (2)"},
      {true, u"D:\\Desk\\Vexilon.lnk", {}, u"D:\\Desk\\Vexilon.lnk"},
      {true,
       u"D:\\Desk\\Vexilon.lnk",
       {u"D:\\Desk\\Vexilon.lnk", u"D:\\Desk\\Vexilon (2).lnk"},
       u"D:\\Desk\\Vexilon (3).lnk"},
      // A gap is used: the count starts again from 2 every time.
      {true,
       u"D:\\Desk\\Vexilon.lnk",
       {u"D:\\Desk\\Vexilon.lnk", u"D:\\Desk\\Vexilon (3).lnk"},
       u"D:\\Desk\\Vexilon (2).lnk"},
      {false,
       u"C:\\Apps\\Vexilon 2008",
       {u"C:\\Apps\\Vexilon 2008"},
       u"C:\\Apps\\Vexilon 2008 (2)"},
      {false,
       u"C:\\Apps\\Vexilon 2008",
       {u"C:\\Apps\\Vexilon 2008", u"C:\\Apps\\Vexilon 2008 (2)"},
       u"C:\\Apps\\Vexilon 2008 (3)"},
      // Directories and keys have no extension to keep last.
      {false, u"C:\\Apps\\Vx.old", {u"C:\\Apps\\Vx.old"}, u"C:\\Apps\\Vx.old (2)"},
      {false, u"Vexilon 2008", {}, u"Vexilon 2008"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Name));
    const auto taken = [&c](const std::u16string& Name) { return c.Taken.count(Name) > 0; };
    EXPECT_EQ(c.IsFile ? integration::UniqueFileName(c.Name, taken)
                       : integration::UniqueName(c.Name, taken),
              c.Expected);
  }
}

class MergeHelpLineTest : public test::TempDirTest {
 protected:
  MergeHelpLineTest() : TempDirTest("vx-helpline-") {}
  void SetUp() override {
    TempDirTest::SetUp();
    Log.SetFileName(PathOf("VxUninstall.dat"));
  }
  // Merges the contents directive into a file of Bytes and returns the file's new bytes.
  std::string Merge(const std::string& Bytes) {
    Put("D7.ohc", Bytes);
    integration::MergeHelpLine(Log, PathOf("D7.ohc"), u"VxVcl.cnt", u":INCLUDE ");
    return Get("D7.ohc");
  }
  TLaUninstallFile Log;
};

TEST_F(MergeHelpLineTest, LineRules) {
  struct Case {
    const char* Name;
    std::string Before;
    std::string After;
  };
  const std::string line = ":INCLUDE VxVcl.cnt";
  const Case cases[] = {
      {"appended last without a break of its own", "a\r\nb\r\n", "a\r\nb\r\n" + line},
      {"no break after the last line", "a\r\nb", "a\r\nb\r\n" + line},
      {"empty file", "", line},
      {"blank lines between kept lines stay", "a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n" + line},
      {"blank lines at the end follow the new line", "a\r\n\r\n\r\n", "a\r\n" + line + "\r\n\r\n"},
      {"earlier registration replaced", "a\r\n:INCLUDE VxVcl.cnt\r\nb\r\n", "a\r\nb\r\n" + line},
      {"any line naming the help file goes", "a\r\n:INCLUDE C:\\Old\\VxVcl.cnt\r\n",
       "a\r\n" + line},
      {"the help file's name is matched with case", "a\r\n:INCLUDE vxvcl.cnt\r\n",
       "a\r\n:INCLUDE vxvcl.cnt\r\n" + line},
      {"blanks before a dropped line move to the end", "a\r\n\r\n:INCLUDE VxVcl.cnt\r\n",
       "a\r\n" + line + "\r\n"},
      {"end-of-file mark dropped", "a\r\n\x1A", "a\r\n" + line},
      {"end-of-file mark with a break dropped", "a\r\n\x1A\r\n", "a\r\n" + line},
      {"a mark inside a line is text", "a\x1A\r\n", "a\x1A\r\n" + line},
      {"LF-only stays LF-only", "a\nb\n\n", "a\nb\n" + line + "\n"},
      {"CR-only stays CR-only", "a\rb\r", "a\rb\r" + line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Merge(c.Before), c.After);
  }
}

// A second installation merges into what the first one left: still one directive, last.
// The blank line that followed it goes with the dropped line; later merges are stable.
TEST_F(MergeHelpLineTest, RepeatedMergeKeepsOneLine) {
  const std::string once = Merge("a\r\n:LINK x.hlp\r\n\r\n");
  EXPECT_EQ(once, "a\r\n:LINK x.hlp\r\n:INCLUDE VxVcl.cnt\r\n");
  const std::string twice = Merge(once);
  EXPECT_EQ(twice, "a\r\n:LINK x.hlp\r\n:INCLUDE VxVcl.cnt");
  EXPECT_EQ(Merge(twice), twice);
}

TEST_F(MergeHelpLineTest, WrittenInTheSystemAnsiCodePage) {
  const std::string ansi = TLaString::FromUnicode(u"Hilfe f\u00FCr Delphi", 0);
  ASSERT_EQ(ansi.size(), 16u);  // one byte for the u-umlaut: not UTF-8
  const std::string tail = "\r\n:INCLUDE VxVcl.cnt";
  EXPECT_EQ(Merge("\xEF\xBB\xBFHilfe f\xC3\xBCr Delphi\r\n"), ansi + tail);
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : std::u16string(u"Hilfe f\u00FCr Delphi\r\n")) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  EXPECT_EQ(Merge(utf16), ansi + tail);
  EXPECT_EQ(Merge(ansi + "\r\n"), ansi + tail);
}

TEST_F(MergeHelpLineTest, RecordsTheLineOnlyWhenNew) {
  Merge("a\r\n");
  ASSERT_EQ(Log.Lines().Count(), 1);
  const std::u16string record = Log.Lines().Strings(0);
  const std::u16string end = u"D7.ohc;:INCLUDE VxVcl.cnt";
  EXPECT_EQ(record.substr(0, 5), u"line;");
  ASSERT_GT(record.size(), end.size());
  EXPECT_EQ(record.substr(record.size() - end.size()), end);

  TLaUninstallFile second;
  second.SetFileName(PathOf("VxUninstall.dat"));
  Put("D7.ohc", "a\r\n:include vxvcl.CNT\r\n");
  integration::MergeHelpLine(second, PathOf("D7.ohc"), u"VxVcl.cnt", u":INCLUDE ");
  EXPECT_EQ(second.Lines().Count(), 0);
}

// A help index the setup cannot rewrite is an error of the installation, and the file
// stays as it was.
TEST_F(MergeHelpLineTest, ReadOnlyFileRaisesAndStaysUnchanged) {
  namespace fs = std::filesystem;
  Put("D7.ohc", "a\r\n");
  fs::permissions(Dir / "D7.ohc",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_THROW(integration::MergeHelpLine(Log, PathOf("D7.ohc"), u"VxVcl.cnt", u":INCLUDE "),
               Exception);
  fs::permissions(Dir / "D7.ohc", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(Get("D7.ohc"), "a\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(MergeHelpLineTest, MissingFileIsLeftAlone) {
  integration::MergeHelpLine(Log, PathOf("D7.ohc"), u"VxVcl.cnt", u":INCLUDE ");
  EXPECT_EQ(Log.Lines().Count(), 0);
  EXPECT_FALSE(std::filesystem::exists(Dir / "D7.ohc"));
}

}  // namespace
}  // namespace vx
