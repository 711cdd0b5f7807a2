#include "engine/LaUninstallFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/TempDirTest.h"
#include "localization/LaUtils.h"
#include "rtl/Exception.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class UninstallFileTest : public test::TempDirTest {
 protected:
  UninstallFileTest() : TempDirTest("vx-uninstall-") {}
  std::vector<std::u16string> Records(const TLaUninstallFile& log) const {
    std::vector<std::u16string> lines;
    for (int i = 0; i < log.Lines().Count(); ++i) lines.push_back(log.Lines().Strings(i));
    return lines;
  }
};

using L = std::vector<std::u16string>;

// The records are computed when they are added; the file name only decides where they go.
TEST_F(UninstallFileTest, WritesTheUninstallersFormat) {
  TLaUninstallFile log;
  log.SetFileName(u"D:\\Vexilon\\VxUninstall.dat");
  log.AddDirectory(u"D:\\Vexilon");
  log.AddDirectory(u"d:\\vexilon\\");
  log.AddDirectory(u"D:\\Vexilon\\Samples\\");
  log.AddFile(u"D:\\Vexilon\\Readme.html");
  log.AddFile(u"d:\\vexilon\\readme.html");
  log.AddFile(u"D:\\Tools\\x.txt");
  log.AddFile(u"C:\\Users\\Public\\Desktop\\Vexilon.lnk");
  log.AddLine(u"C:\\autoexec.bat", u"SET X=1");
  log.Add(u"");
  EXPECT_EQ(Records(log), (L{u"dir;", u"dir;Samples", u"file;Readme.html", u"file;..\\Tools\\x.txt",
                             u"file;C:\\Users\\Public\\Desktop\\Vexilon.lnk",
                             u"line;C:\\autoexec.bat;SET X=1"}));
  log.SetFileName(PathOf("VxUninstall.dat"));
  log.Save();
  EXPECT_EQ(Get("VxUninstall.dat"),
            "\xEF\xBB\xBF"
            "dir;\r\n"
            "dir;Samples\r\n"
            "file;Readme.html\r\n"
            "file;..\\Tools\\x.txt\r\n"
            "file;C:\\Users\\Public\\Desktop\\Vexilon.lnk\r\n"
            "line;C:\\autoexec.bat;SET X=1\r\n");
}

TEST_F(UninstallFileTest, LoadKeepsEarlierRecordsAndTheirDuplicates) {
  Put("VxUninstall.dat", "\xEF\xBB\xBF" "file;a.txt\r\nfile;a.txt\r\n\r\ndir;\xC3\x84rger\r\n");
  TLaUninstallFile log;
  log.SetFileName(PathOf("VxUninstall.dat"));
  log.Load();
  EXPECT_EQ(Records(log), (L{u"file;a.txt", u"file;a.txt", u"dir;\u00C4rger"}));
  log.Add(u"FILE;A.TXT");
  log.Add(u"dir;\u00E4RGER");
  log.Add(u"file;b.txt");
  EXPECT_EQ(Records(log), (L{u"file;a.txt", u"file;a.txt", u"dir;\u00C4rger", u"file;b.txt"}));
  log.Save();
  log.Load();
  EXPECT_EQ(log.Lines().Count(), 4);
}

TEST_F(UninstallFileTest, MissingLogIsNotAnError) {
  TLaUninstallFile log;
  log.SetFileName(PathOf("none\\VxUninstall.dat"));
  log.Add(u"file;x");
  log.Load();
  EXPECT_EQ(log.Lines().Count(), 0);
}

TEST_F(UninstallFileTest, NewAndMissingVariantsRecordOnlyWhatIsCreated) {
  Put("exists.txt", "x");
  Put("config.sys", "FILES=40\r\nSET X=1\r\n");
  TLaUninstallFile log;
  log.SetFileName(PathOf("VxUninstall.dat"));
  log.AddNewFile(PathOf("exists.txt"));
  log.AddNewFile(PathOf("new.txt"));
  log.AddMissingLine(PathOf("config.sys"), u"set x=1");
  log.AddMissingLine(PathOf("config.sys"), u"SET Y=2");
  const L records = Records(log);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].substr(0, 5), u"file;");
  EXPECT_NE(records[0].find(u"new.txt"), std::u16string::npos);
  EXPECT_EQ(records[1], u"line;" + PathOf("config.sys") + u";SET Y=2");
  EXPECT_THROW(log.AddMissingLine(PathOf("missing.ini"), u"x"), EFOpenError);
}

TEST_F(UninstallFileTest, FileRecordWithTimeStamp) {
  Put("stamp.txt", "x");
  TLaUninstallFile log;
  log.SetFileName(PathOf("VxUninstall.dat"));
  log.AddFile(PathOf("stamp.txt"), true);
  const std::u16string record = log.Lines().Strings(0);
  const std::u16string stamp = FormatTimeStamp(FileDateTime(PathOf("stamp.txt")), false);
  ASSERT_EQ(stamp.size(), 14u);
  EXPECT_EQ(record.substr(record.size() - 15), u";" + stamp);
}

}  // namespace
}  // namespace vx
