// The removal engine on the prefix's real file system and registry, without a window: the
// safety rules for records from an untrusted log, each kind of record undone, what is kept
// and why, damaged logs, a file in use, and the end of a successful run.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../engine/EngineTestUtil.h"
#include "UninstallTestUtil.h"
#include "common/TempDirTest.h"
#include "engine/LaSystemIntegration.h"
#include "engine/LaUninstallFile.h"
#include "localization/LaUtils.h"
#include "rtl/SysUtils.h"
#include "uninstall/LaUninstaller.h"
#include "win/WinHandle.h"
#include "win/WinString.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::L;

class UninstallerTest : public test::TempDirTest {
 protected:
  UninstallerTest() : TempDirTest("vx-uninst-") {}
  void SetUp() override {
    TempDirTest::SetUp();
    fs::create_directories(Dir / "App");
    App = PathOf("App");
  }
  // Writes the log (UTF-8 with byte-order mark, CR LF) as the setup would.
  void WriteLog(const L& Lines) {
    TLaUninstallFile log;
    log.SetFileName(App + u"\\VxUninstall.dat");
    for (const auto& line : Lines) log.Add(line);
    log.Save();
  }
  // Runs the uninstaller over the log; the kept items as "<result> <target>".
  L Run(bool Finish = true) {
    TLaUninstaller uninstaller(App);
    EXPECT_TRUE(uninstaller.Prepare());
    uninstaller.Execute();
    Succeeded = uninstaller.Succeeded();
    if (Finish) uninstaller.Finish();
    L kept;
    for (const TLaUndoItem& item : uninstaller.Kept())
      kept.push_back(IntToStr(item.Result) + u" " + item.Target);
    return kept;
  }
  bool Exists(const std::string& Name) const { return fs::exists(Dir / Name); }

  std::u16string App;
  bool Succeeded = false;

 private:
  // Installations of other test programs beside this one would take over what a run keeps
  // (and their logs would get its records): one test at a time on the machine's entries.
  test::TFixedKeysLock Lock_;
};

// Which records are acted on: only paths inside the installation directory (and the links
// on the desktop and below the programs folder), only the keys the setup owns.
TEST_F(UninstallerTest, RecordsOutsideWhatTheSetupOwnsAreRefused) {
  const std::u16string desktop = SpecialFolder(sfDesktop);
  const std::u16string programs = SpecialFolder(sfPrograms);
  ASSERT_FALSE(desktop.empty());
  ASSERT_FALSE(programs.empty());
  const std::u16string sibling = App + u"2";  // shares the installation directory's prefix
  struct TCase {
    std::u16string Record;
    TLaUndoResult Expected;
  };
  const TCase cases[] = {
      {u"file;Vexilon.exe", urDone},
      {u"file;Help\\..\\Vexilon.exe", urDone},
      {u"file;Help\\Nested.txt;20081018120000", urDone},
      {u"dir;", urDone},
      {u"dir;Net\\WinForms", urDone},
      {u"file;..\\..\\Windows\\win.ini", urOutside},
      {u"file;..\\App2\\x.txt", urOutside},
      {u"file;" + sibling + u"\\x.txt", urOutside},
      {u"file;Help\\..\\..\\x.txt", urOutside},
      {u"dir;..", urOutside},
      {u"file;C:\\windows\\win.ini", urOutside},
      {u"file;D:\\x.txt", urOutside},
      {u"file;\\windows\\win.ini", urOutside},
      {u"file;C:win.ini", urOutside},
      {u"file;\\\\?\\C:\\windows\\win.ini", urOutside},
      {u"file;\\\\.\\C:", urOutside},
      {u"file;Vexilon.exe:stream", urOutside},
      {u"file;Help.\\Nested.txt", urOutside},
      {u"file;Help \\Nested.txt", urOutside},
      {u"file;Help\\\\Nested.txt", urOutside},
      {u"file;*.exe", urOutside},
      {u"file;Help/../../x.txt", urOutside},
      {u"file;" + desktop + u"\\Vexilon.lnk", urDone},
      {u"file;" + desktop + u"\\evil.exe", urOutside},
      {u"dir;" + desktop, urOutside},
      {u"file;" + programs + u"\\Vexilon\\Uninstall.lnk", urDone},
      {u"dir;" + programs + u"\\Vexilon", urDone},
      {u"file;" + programs + u"\\Vexilon\\run.exe", urOutside},
      {u"dir;" + programs, urOutside},
      {u"regkey;HKEY_LOCAL_MACHINE;\\Software\\Vexilon", urDone},
      {u"regkey;HKEY_LOCAL_MACHINE;\\Software\\Vexilon\\Setup1", urDone},
      {u"regvalue;HKEY_LOCAL_MACHINE;Software\\Vexilon\\Setup1;InstallDir;", urDone},
      {u"regkey;HKEY_LOCAL_MACHINE;\\Software\\VexilonX", urOutside},
      {u"regkey;HKEY_LOCAL_MACHINE;\\Software\\Vexilon\\..\\Microsoft", urOutside},
      {u"regkey;HKEY_LOCAL_MACHINE;\\Software", urOutside},
      {u"regkey;HKEY_CURRENT_USER;\\Software\\Vexilon", urOutside},
      {u"regkey;HKEY_CLASSES_ROOT;.vxp", urDone},
      {u"regvalue;HKEY_CLASSES_ROOT;VexilonProject\\Shell\\Open\\Command;;", urDone},
      {u"regvalue;HKEY_CLASSES_ROOT;.exe;;exefile", urOutside},
      {u"regvalue;HKEY_LOCAL_MACHINE;SOFTWARE\\Microsoft\\Windows\\Help;VxVcl.hlp;", urDone},
      {u"regvalue;HKEY_LOCAL_MACHINE;SOFTWARE\\Microsoft\\Windows\\Help;winhlp32.hlp;", urOutside},
      {u"regkey;HKEY_LOCAL_MACHINE;SOFTWARE\\Microsoft\\Windows\\Help", urOutside},
      {u"regvalue;HKEY_PERFORMANCE_DATA;Software\\Vexilon;x;", urOutside},
      {u"regvalue;;Software\\Vexilon;x;", urOutside},
      // No IDE is installed in the test prefix: no help index is ours to change.
      {u"line;C:\\D7\\Help\\D7.ohc;:INCLUDE VxVcl.cnt", urOutside},
      {u"inivalue;Vexilon.ini;Section;Name;", urUnreadable},
      {u"file", urUnreadable},
      {u"regvalue;HKEY_LOCAL_MACHINE;Software\\Vexilon", urUnreadable},
      {u"garbage", urUnreadable},
  };
  WriteLog({u"file;Vexilon.exe"});
  TLaUninstaller uninstaller(App);
  ASSERT_TRUE(uninstaller.Prepare());
  for (const TCase& c : cases) {
    std::u16string target;
    EXPECT_EQ(uninstaller.Check(c.Record, target), c.Expected) << ToUtf8(c.Record);
  }
}

TEST_F(UninstallerTest, RemovesRecordedFilesAndKeepsWhatIsNotTheSetups) {
  fs::create_directories(Dir / "App/Help");
  fs::create_directories(Dir / "App/Data");
  Put("App/Vexilon.exe", "MZ");
  Put("App/VxUninstall.exe", "MZ");
  Put("App/Help/Nested.txt", "help");
  Put("App/Help/Mine.txt", "the user's own");  // never recorded
  Put("App/Stamped.txt", "as installed");
  Put("App/Changed.txt", "edited since");
  SetFileAttributesW(AsWide(App + u"\\Vexilon.exe"), FILE_ATTRIBUTE_READONLY);
  const std::u16string stamp = FormatTimeStamp(FileDateTime(App + u"\\Stamped.txt"), false);
  WriteLog({u"file;Vexilon.exe", u"dir;Help", u"file;Help\\Nested.txt", u"dir;Data",
            u"file;Stamped.txt;" + stamp, u"file;Changed.txt;20081018120000", u"file;Missing.txt"});

  const L kept = Run();
  EXPECT_TRUE(Succeeded);
  EXPECT_EQ(kept,
            (L{IntToStr(urChanged) + u" " + App + u"\\Changed.txt",
               IntToStr(urNotEmpty) + u" " + App + u"\\Help", IntToStr(urNotEmpty) + u" " + App}));
  EXPECT_FALSE(Exists("App/Vexilon.exe"));
  EXPECT_FALSE(Exists("App/Stamped.txt"));
  EXPECT_FALSE(Exists("App/Help/Nested.txt"));
  EXPECT_FALSE(Exists("App/Data"));
  EXPECT_EQ(Get("App/Help/Mine.txt"), "the user's own");
  EXPECT_EQ(Get("App/Changed.txt"), "edited since");
  // Finish took the program and the log; the directory stays for the user's files.
  EXPECT_FALSE(Exists("App/VxUninstall.exe"));
  EXPECT_FALSE(Exists("App/VxUninstall.dat"));
}

TEST_F(UninstallerTest, AnEmptiedInstallationDirectoryGoesWithTheLog) {
  fs::create_directories(Dir / "App/Net/WinForms");
  Put("App/Net/WinForms/a.vxp", "a");
  Put("App/VxUninstall.exe", "MZ");
  // Directories recorded before the files in them, as a log of two runs can be.
  WriteLog({u"dir;", u"dir;Net\\WinForms", u"dir;Net", u"file;Net\\WinForms\\a.vxp"});
  EXPECT_EQ(Run(), L{});
  EXPECT_TRUE(Succeeded);
  EXPECT_FALSE(Exists("App"));

  // A second run finds nothing to remove.
  fs::create_directories(Dir / "App");
  TLaUninstaller again(App);
  EXPECT_FALSE(again.Prepare());
}

TEST_F(UninstallerTest, AHostileLogRemovesNothingOutside) {
  fs::create_directories(Dir / "Victim/Deep");
  Put("Victim/precious.txt", "keep me");
  Put("Victim/Deep/precious.txt", "keep me too");
  Put("App/VxUninstall.exe", "MZ");
  const std::u16string victim = PathOf("Victim");
  // A directory link inside the installation directory that leads to the victim.
  test::TDirectoryLink link(App + u"\\Linked", victim);
  ASSERT_TRUE(link.Made()) << "the prefix cannot make a directory link";
  WriteLog({u"file;..\\Victim\\precious.txt", u"dir;..\\Victim\\Deep",
            u"file;" + victim + u"\\Deep\\precious.txt", u"file;Linked\\precious.txt",
            u"file;Linked\\Deep\\precious.txt", u"dir;Linked\\Deep", u"dir;Linked",
            u"dir;..\\Victim"});

  const L kept = Run();
  // Every record is refused and reported; what they name is still there, so the run is no
  // success and the log stays for a run after the user has looked.
  ASSERT_EQ(kept.size(), 8u);
  for (const auto& item : kept)
    EXPECT_EQ(item.substr(0, 2), IntToStr(urOutside) + u" ") << ToUtf8(item);
  EXPECT_FALSE(Succeeded);
  EXPECT_TRUE(Exists("App/VxUninstall.dat"));
  EXPECT_EQ(Get("Victim/precious.txt"), "keep me");
  EXPECT_EQ(Get("Victim/Deep/precious.txt"), "keep me too");
  EXPECT_TRUE(test::IsReparsePoint(App + u"\\Linked"));
}

// The personal directory the registry names for this installation, replaced by a link to
// someone else's folder: nothing below it is removed, and the records are reported.
TEST_F(UninstallerTest, NothingIsRemovedThroughAPersonalDirectoryThatIsALink) {
  const std::u16string product = u"Software\\Vexilon";
  ASSERT_FALSE(test::KeyExists(HKEY_LOCAL_MACHINE, product));
  struct Cleanup {
    ~Cleanup() { test::DeleteKey(HKEY_LOCAL_MACHINE, u"Software\\Vexilon"); }
  } cleanup;
  fs::create_directories(Dir / "Victim/Net");
  Put("Victim/precious.txt", "keep me");
  Put("Victim/Net/ReadMe.txt", "mine");
  Put("App/VxUninstall.exe", "MZ");
  Put("App/Vexilon.exe", "MZ");
  test::TDirectoryLink personal(PathOf("Personal"), PathOf("Victim"));
  ASSERT_TRUE(personal.Made()) << "the prefix cannot make a directory link";
  const std::u16string setup = product + u"\\Setup1";
  test::WriteValue(HKEY_LOCAL_MACHINE, setup, u"InstallDir", App);
  test::WriteValue(HKEY_LOCAL_MACHINE, setup, u"PersonalDir", PathOf("Personal"));
  WriteLog({u"file;Vexilon.exe", u"regkey;HKEY_LOCAL_MACHINE;\\Software\\Vexilon\\Setup1",
            u"regvalue;HKEY_LOCAL_MACHINE;Software\\Vexilon\\Setup1;InstallDir;",
            u"regvalue;HKEY_LOCAL_MACHINE;Software\\Vexilon\\Setup1;PersonalDir;",
            u"dir;..\\Personal", u"file;..\\Personal\\precious.txt", u"dir;..\\Personal\\Net",
            u"file;..\\Personal\\Net\\ReadMe.txt"});

  const L kept = Run(false);
  EXPECT_EQ(Get("Victim/precious.txt"), "keep me");
  EXPECT_EQ(Get("Victim/Net/ReadMe.txt"), "mine");
  EXPECT_TRUE(test::IsReparsePoint(PathOf("Personal")));
  EXPECT_FALSE(Exists("App/Vexilon.exe"));
  const std::u16string personalDir = PathOf("Personal");
  EXPECT_EQ(kept, (L{IntToStr(urOutside) + u" " + personalDir + u"\\Net\\ReadMe.txt",
                     IntToStr(urOutside) + u" " + personalDir + u"\\Net",
                     IntToStr(urOutside) + u" " + personalDir + u"\\precious.txt",
                     IntToStr(urOutside) + u" " + personalDir}));
}

TEST_F(UninstallerTest, ADamagedLogRemovesWhatItCanRead) {
  Put("App/a.txt", "a");
  Put("App/b.txt", "b");
  Put("App/VxUninstall.exe", "MZ");
  // Not UTF-8 in the middle, a NUL in a line, and a last line cut short.
  using namespace std::string_literals;
  Put("App/VxUninstall.dat",
      "\xEF\xBB\xBF"
      "file;a.txt\r\nfile;\xC3\x28zz\r\nfile;x\0y\r\n\r\nfile;b.txt\r\nfile;Help\\Nes"s);
  TLaUninstaller uninstaller(App);
  ASSERT_TRUE(uninstaller.Prepare());
  EXPECT_EQ(uninstaller.RecordCount(), 5);
  uninstaller.Execute();
  EXPECT_TRUE(uninstaller.Succeeded());
  L kept;
  for (const TLaUndoItem& item : uninstaller.Kept()) kept.push_back(IntToStr(item.Result));
  EXPECT_EQ(kept, (L{IntToStr(urUnreadable), IntToStr(urUnreadable)}));
  EXPECT_FALSE(Exists("App/a.txt"));
  EXPECT_FALSE(Exists("App/b.txt"));
}

TEST_F(UninstallerTest, AFileInUseIsKeptAndTheLogStaysForAnotherRun) {
  Put("App/Vexilon.exe", "MZ");
  Put("App/Other.txt", "o");
  Put("App/VxUninstall.exe", "MZ");
  WriteLog({u"file;Vexilon.exe", u"file;Other.txt"});
  {
    // Open without sharing delete, as a running program holds its image.
    THandle open(CreateFileW(AsWide(App + u"\\Vexilon.exe"), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(open.IsValid());
    const L kept = Run();
    EXPECT_FALSE(Succeeded);
    EXPECT_EQ(kept, L{IntToStr(urFailed) + u" " + App + u"\\Vexilon.exe"});
    EXPECT_TRUE(Exists("App/Vexilon.exe"));
    EXPECT_FALSE(Exists("App/Other.txt"));
    EXPECT_TRUE(Exists("App/VxUninstall.dat"));
    EXPECT_TRUE(Exists("App/VxUninstall.exe"));
  }
  EXPECT_EQ(Run(), L{});
  EXPECT_TRUE(Succeeded);
  EXPECT_FALSE(Exists("App"));
}

// A help index line comes out again so that the file is byte for byte what it was before
// the setup merged it in.
TEST_F(UninstallerTest, HelpIndexLinesComeOutAsTheyWentIn) {
  const std::u16string ideKey = kIdeVersions[2].Key;  // Delphi 7
  ASSERT_FALSE(test::KeyExists(HKEY_LOCAL_MACHINE, ideKey));
  test::WriteValue(HKEY_LOCAL_MACHINE, ideKey, u"RootDir", PathOf("D7"));
  struct Cleanup {
    std::u16string Key;
    ~Cleanup() { test::DeleteKey(HKEY_LOCAL_MACHINE, Key); }
  } cleanup{ideKey};
  fs::create_directories(Dir / "D7/Help");
  Put("App/VxUninstall.exe", "MZ");
  const std::string cases[] = {
      ":INCLUDE d7.cnt\r\n",
      ":INCLUDE d7.cnt\r\n\r\n\r\n",
      ":INCLUDE d7.cnt\n:INCLUDE bde.cnt\n",
      "",
  };
  for (const std::string& original : cases) {
    SCOPED_TRACE(original);
    Put("D7/Help/D7.ohc", original);
    TLaUninstallFile log;
    log.SetFileName(App + u"\\VxUninstall.dat");
    integration::MergeHelpLine(log, PathOf("D7\\Help\\D7.ohc"), kVclContentsFile, u":INCLUDE ");
    ASSERT_EQ(log.Lines().Count(), 1);
    log.Save();
    // Someone else's line added after ours stays, ours goes with its line break.
    if (original.empty())
      Put("D7/Help/D7.ohc", Get("D7/Help/D7.ohc") + "\r\n:INCLUDE other.cnt\r\n");
    EXPECT_EQ(Run(false), L{});
    EXPECT_EQ(Get("D7/Help/D7.ohc"), original.empty() ? ":INCLUDE other.cnt\r\n" : original);
  }
}

// Registry values get their previous data back or go when they were new; keys go when
// nothing else is in them; a value another installation has taken over stays.
TEST_F(UninstallerTest, RegistryValuesAndKeys) {
  const std::u16string product = u"Software\\Vexilon";
  ASSERT_FALSE(test::KeyExists(HKEY_LOCAL_MACHINE, product));
  struct Cleanup {
    ~Cleanup() {
      test::DeleteKey(HKEY_LOCAL_MACHINE, u"Software\\Vexilon");
      test::DeleteKey(HKEY_CLASSES_ROOT, u"VexilonProject");
    }
  } cleanup;
  Put("App/VxUninstall.exe", "MZ");
  Put("App/Vexilon.exe", "MZ");
  const std::u16string setup = product + u"\\Setup1";
  test::WriteValue(HKEY_LOCAL_MACHINE, setup, u"InstallDir", App);
  test::WriteValue(HKEY_LOCAL_MACHINE, setup, u"Version", u"2");
  test::WriteValue(HKEY_LOCAL_MACHINE, product + u"\\Setup2", u"Version", u"2");
  const std::u16string icon = u"VexilonProject\\DefaultIcon";
  const std::u16string command = u"VexilonProject\\Shell\\Open\\Command";
  // What an earlier installation elsewhere had: still there, and gone since.
  const std::u16string earlier = PathOf("Earlier");
  fs::create_directories(Dir / "Earlier");
  Put("Earlier/Vexilon.exe", "MZ");
  test::WriteValue(HKEY_CLASSES_ROOT, icon, u"", u"\"" + App + u"\\Vexilon.exe\",1");
  test::WriteValue(HKEY_CLASSES_ROOT, command, u"", u"\"" + App + u"\\Vexilon.exe\" \"%1\"");
  WriteLog({u"file;Vexilon.exe", u"regkey;HKEY_LOCAL_MACHINE;\\Software\\Vexilon",
            u"regkey;HKEY_LOCAL_MACHINE;\\Software\\Vexilon\\Setup1",
            u"regvalue;HKEY_LOCAL_MACHINE;Software\\Vexilon\\Setup1;Version;",
            u"regvalue;HKEY_LOCAL_MACHINE;Software\\Vexilon\\Setup1;InstallDir;",
            u"regvalue;HKEY_CLASSES_ROOT;" + icon + u";;\"" + earlier + u"\\Vexilon.exe\",1",
            u"regvalue;HKEY_CLASSES_ROOT;" + command + u";;\"" + PathOf("Gone") +
                u"\\Vexilon.exe\" \"%1\"",
            u"regvalue;HKEY_CLASSES_ROOT;VexilonProject\\Missing;;"});

  const L kept = Run();
  EXPECT_TRUE(Succeeded);
  EXPECT_EQ(kept, L{IntToStr(urNotEmpty) + u" HKEY_LOCAL_MACHINE\\Software\\Vexilon"});
  EXPECT_FALSE(test::KeyExists(HKEY_LOCAL_MACHINE, setup));
  EXPECT_EQ(test::ReadValue(HKEY_LOCAL_MACHINE, product + u"\\Setup2", u"Version"), u"2");
  // Put back where the earlier program is still there; removed where it is gone.
  EXPECT_EQ(test::ReadValue(HKEY_CLASSES_ROOT, icon, u""), u"\"" + earlier + u"\\Vexilon.exe\",1");
  EXPECT_EQ(test::ReadValue(HKEY_CLASSES_ROOT, command, u""), u"<no value>");
  // A missing key is not made again for its value.
  EXPECT_FALSE(test::KeyExists(HKEY_CLASSES_ROOT, u"VexilonProject\\Missing"));
}

TEST_F(UninstallerTest, NothingToRemoveWithoutALog) {
  TLaUninstaller uninstaller(App);
  EXPECT_FALSE(uninstaller.Prepare());
  Put("App/VxUninstall.dat", "\xEF\xBB\xBF");
  EXPECT_FALSE(uninstaller.Prepare());
}

}  // namespace
}  // namespace vx
