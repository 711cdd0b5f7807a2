#include "engine/LaUninstallFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/TempDirTest.h"
#include "foundation/LaString.h"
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
  EXPECT_EQ(Records(log),
            (L{u"dir;", u"dir;Samples", u"file;Readme.html", u"file;..\\Tools\\x.txt",
               u"file;C:\\Users\\Public\\Desktop\\Vexilon.lnk", u"line;C:\\autoexec.bat;SET X=1"}));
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
  Put("VxUninstall.dat",
      "\xEF\xBB\xBF"
      "file;a.txt\r\nfile;a.txt\r\n\r\ndir;\xC3\x84rger\r\n");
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

// A log without a byte-order mark was written by an older or foreign program: it is text
// of the system's code page, not an error that would end the installation.
TEST_F(UninstallFileTest, LogWithoutByteOrderMarkIsReadInTheSystemCodePage) {
  Put("VxUninstall.dat", "file;a.txt\r\ndir;\xC4rger\r\n");
  TLaUninstallFile log;
  log.SetFileName(PathOf("VxUninstall.dat"));
  log.Load();
  EXPECT_EQ(Records(log), (L{u"file;a.txt", u"dir;" + TLaString::ToUnicode("\xC4rger", 0)}));
}

// One record is one line: a field holding a line break would come back as two records.
TEST_F(UninstallFileTest, RecordWithALineBreakIsRefused) {
  const char16_t* const texts[] = {u"SET X=1\r\nSET Y=2", u"a\nb", u"a\rb", u"\n"};
  for (const char16_t* text : texts) {
    TLaUninstallFile log;
    log.SetFileName(u"C:\\App\\VxUninstall.dat");
    log.AddLine(u"C:\\autoexec.bat", u"first");
    try {
      log.AddLine(u"C:\\autoexec.bat", text);
      ADD_FAILURE() << "accepted a line break: " << ToUtf8(text);
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(u"line;C:\\autoexec.bat;" + std::u16string(text)),
                std::u16string::npos)
          << "the message names the record: " << ToUtf8(e.Message());
    }
    EXPECT_EQ(Records(log), (L{u"line;C:\\autoexec.bat;first"}));
  }
}

// Paths on a share: "..\" climbs within the log's own share only; anything on another
// share or drive stays absolute, or the uninstaller would resolve it inside the log's share.
TEST_F(UninstallFileTest, PathsOnSharesStayOnTheirShare) {
  TLaUninstallFile log;
  log.SetFileName(u"\\\\srv\\apps\\Vexilon\\VxUninstall.dat");
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"\\\\srv\\apps\\Vexilon\\a.txt", u"a.txt"},
      {u"\\\\SRV\\Apps\\Tools\\x.txt", u"..\\Tools\\x.txt"},
      {u"\\\\srv\\other\\x.txt", u"\\\\srv\\other\\x.txt"},
      {u"\\\\elsewhere\\apps\\x.txt", u"\\\\elsewhere\\apps\\x.txt"},
      {u"C:\\x.txt", u"C:\\x.txt"},
  };
  for (const auto& [path, recorded] : cases) EXPECT_EQ(log.MakeRelative(path), recorded);
  log.SetFileName(u"C:\\App\\VxUninstall.dat");
  EXPECT_EQ(log.MakeRelative(u"\\\\srv\\apps\\x.txt"), u"\\\\srv\\apps\\x.txt");
}

// What the setup writes below the log's folder is recorded by the rest of its path, as
// written; a sibling whose name begins like the folder's is climbed to.
TEST_F(UninstallFileTest, PathsBelowTheLogsFolderKeepTheirOwnCase) {
  struct TCase {
    const char16_t* Log;
    const char16_t* Path;
    const char16_t* Recorded;
  };
  const TCase cases[] = {
      {u"D:\\Vexilon\\VxUninstall.dat", u"d:\\VEXILON\\Xml\\A.xml", u"Xml\\A.xml"},
      {u"D:\\Vexilon\\VxUninstall.dat", u"D:\\Vexilon\\Xml\\", u"Xml"},
      {u"D:\\Vexilon\\VxUninstall.dat", u"D:\\Vexilon 2\\a.txt", u"..\\Vexilon 2\\a.txt"},
      {u"D:\\Vexilon\\VxUninstall.dat", u"D:\\Vexilo\\a.txt", u"..\\Vexilo\\a.txt"},
      {u"C:\\VxUninstall.dat", u"C:\\Tools\\x.txt", u"Tools\\x.txt"},
      {u"C:\\VxUninstall.dat", u"c:\\", u""},
      {u"D:\\\u00c9t\u00e9\\VxUninstall.dat", u"D:\\\u00e9T\u00c9\\a.txt", u"a.txt"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(std::u16string(c.Log) + u" / " + c.Path));
    TLaUninstallFile log;
    log.SetFileName(c.Log);
    EXPECT_EQ(log.MakeRelative(c.Path), c.Recorded);
  }
}

}  // namespace
}  // namespace vx
