// Whole installations from the engine's test payload, taken away again by the uninstaller:
// a snapshot of the scratch folders, the start menu, the desktop and every key the setup
// writes is taken before the installation and compared after the uninstallation. A full
// installation, an upgrade, two installations side by side (removed in either order) and a
// translator package.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../engine/EngineTestUtil.h"
#include "UninstallTestUtil.h"
#include "common/TempDirTest.h"
#include "engine/Installer.h"
#include "engine/LaSystemIntegration.h"
#include "localization/LaUtils.h"
#include "rtl/SysUtils.h"
#include "uninstall/LaUninstaller.h"
#include "win/WinCom.h"
#include "win/WinHandle.h"
#include "win/WinRegistry.h"
#include "win/WinString.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::L;

constexpr char16_t kFolder[] = u"Vexilon Round Trip";
constexpr char16_t kDelphi7[] = u"SOFTWARE\\Borland\\Delphi\\7.0";

class RoundTripTest : public test::TempDirTest {
 protected:
  RoundTripTest() : TempDirTest("vx-roundtrip-") {}
  void SetUp() override {
    TempDirTest::SetUp();
    Programs = SpecialFolder(sfPrograms);
    Desktop = SpecialFolder(sfDesktop);
    ASSERT_FALSE(Programs.empty());
    ASSERT_FALSE(Desktop.empty());
    HelpKeyExisted_ = test::KeyExists(HKEY_LOCAL_MACHINE, kWinHelpKey);
    Clear();
    if (!HelpKeyExisted_) test::WriteValue(HKEY_LOCAL_MACHINE, kWinHelpKey, u"VexilonTest", u"");
    // The machine before the setup: a Program Files folder, a personal folder, and Delphi 7
    // whose help contents and library path the setup extends.
    fs::create_directories(Dir / "Programs");
    fs::create_directories(Dir / "Personal");
    fs::create_directories(Dir / "D7" / "Help");
    Put("D7/Help/D7.ohc", ":INCLUDE d7.cnt\r\n");
    test::WriteValue(HKEY_LOCAL_MACHINE, kDelphi7, u"RootDir", PathOf("D7"));
    test::WriteValue(HKEY_CURRENT_USER, std::u16string(kDelphi7) + u"\\Library", u"Search Path",
                     u"$(DELPHI)\\Lib");
  }
  void TearDown() override {
    Clear();
    if (!HelpKeyExisted_) test::DeleteKey(HKEY_LOCAL_MACHINE, kWinHelpKey);
    TempDirTest::TearDown();
  }
  void Clear() {
    test::ClearInstallTraces({u"Vexilon 2008", u"Vexilon 2008 (2)", u"Demo Package"}, {kDelphi7},
                             Programs, kFolder, Desktop);
  }

  // The wizard's choices, with this test's start-menu folder.
  std::unique_ptr<TInstaller> Prepare(const std::u16string& InstallDir,
                                      const std::u16string& Personal) {
    return test::WizardInstaller(InstallDir, Personal, kFolder);
  }
  std::u16string App() const { return PathOf("Programs\\Vexilon 2008"); }
  void InstallFirst() { Prepare(App(), PathOf("Personal"))->Install(); }
  // A fresh installation beside the first, into "<first> (2)" with a personal folder and a
  // program folder one level below the first one's.
  std::u16string InstallSecond() {
    auto installer = std::make_unique<TInstaller>();
    installer->InstallAction = 2;
    TModePageState state;
    state.InstallDirectory = App();
    installer->LeaveModePage(state);
    const std::u16string productKey = installer->ProductKey;
    EXPECT_EQ(productKey, u"Vexilon 2008 (2)");
    installer = Prepare(state.InstallDirectory, PathOf("Personal (2)"));
    installer->ProductKey = productKey;
    installer->ProgramFolder = std::u16string(kFolder) + u"\\Second";
    installer->InstallAction = 2;
    installer->Install();
    return state.InstallDirectory;
  }
  // Undoes the installation in Directory; the kept items as "<result> <target>".
  L Uninstall(const std::u16string& Directory) {
    TLaUninstaller uninstaller(Directory);
    EXPECT_TRUE(uninstaller.Prepare()) << ToUtf8(Directory);
    EXPECT_FALSE(uninstaller.UninstallKey().empty());
    uninstaller.Execute();
    EXPECT_TRUE(uninstaller.Succeeded());
    uninstaller.Finish();
    L kept;
    for (const TLaUndoItem& item : uninstaller.Kept())
      kept.push_back(IntToStr(item.Result) + u" " + item.Target);
    return kept;
  }
  // Undoes the installation in Directory where something cannot be undone; what failed.
  L FailedRemoval(const std::u16string& Directory) {
    TLaUninstaller uninstaller(Directory);
    EXPECT_TRUE(uninstaller.Prepare()) << ToUtf8(Directory);
    uninstaller.Execute();
    EXPECT_FALSE(uninstaller.Succeeded());
    uninstaller.Finish();
    L failed;
    for (const TLaUndoItem& item : uninstaller.Kept())
      if (item.Result == urFailed) failed.push_back(item.Target);
    return failed;
  }
  // Everything an installation may touch. The IDE's library search path is the one change
  // the setup does not record (so no uninstaller takes it back): it is left out here and
  // checked by itself.
  L Snapshot() const {
    test::TSnapshot snapshot;
    snapshot.AddTree(Dir.u16string());
    snapshot.AddTree(IncludeBackslash(Programs) + kFolder);
    // The desktop may be the user's real one: only the product's links there.
    for (const auto& entry : fs::directory_iterator(fs::path(Desktop)))
      if (entry.path().filename().u16string().rfind(u"Vexilon", 0) == 0)
        snapshot.Lines.push_back(u"desktop " + entry.path().u16string());
    snapshot.AddSetupKeys();
    L lines = snapshot.Sorted();
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::u16string& Line) {
                                 return Line.find(u"[Search Path]") != std::u16string::npos;
                               }),
                lines.end());
    return lines;
  }
  std::u16string SearchPath() const {
    return test::ReadValue(HKEY_CURRENT_USER, std::u16string(kDelphi7) + u"\\Library",
                           u"Search Path");
  }

  std::u16string Programs, Desktop;

 private:
  test::TFixedKeysLock Lock_;
  test::Payload Module_{u"payload_install"};
  TComInit Com_;
  bool HelpKeyExisted_ = false;
};

TEST_F(RoundTripTest, FullInstallation) {
  const L before = Snapshot();
  InstallFirst();
  ASSERT_NE(Snapshot(), before);
  EXPECT_EQ(Uninstall(App()), L{});
  const L after = Snapshot();
  EXPECT_EQ(after, before) << test::Difference(before, after);
  EXPECT_EQ(SearchPath(), u"$(DELPHI)\\Lib;" + App() + u"\\VCL");
}

TEST_F(RoundTripTest, AProgramInUseKeepsTheEntryAndTheLogForAnotherRun) {
  const L before = Snapshot();
  InstallFirst();
  const std::u16string entry = std::u16string(kUninstallRoot) + u"\\Vexilon 2008";
  {
    // The tool is running: its program file cannot go.
    THandle running(CreateFileW(AsWide(App() + u"\\Vexilon.exe"), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(running.IsValid());
    EXPECT_EQ(FailedRemoval(App()), L{App() + u"\\Vexilon.exe"});
    // Everything else is gone, but the entry, the log and the program stay for a second run.
    EXPECT_FALSE(fs::exists(fs::path(App() + u"\\Vexilon.chm")));
    EXPECT_TRUE(test::KeyExists(HKEY_LOCAL_MACHINE, entry));
    EXPECT_TRUE(fs::exists(fs::path(App() + u"\\VxUninstall.dat")));
    EXPECT_TRUE(fs::exists(fs::path(App() + u"\\VxUninstall.exe")));
  }
  EXPECT_EQ(Uninstall(App()), L{});
  const L after = Snapshot();
  EXPECT_EQ(after, before) << test::Difference(before, after);
}

TEST_F(RoundTripTest, UpgradeRemovesBothRunsAndKeepsTheUsersFiles) {
  const L before = Snapshot();
  InstallFirst();
  auto installer = std::make_unique<TInstaller>();
  ASSERT_EQ(installer->ExistingDirectory, App());
  installer->InstallAction = 0;
  TModePageState state;
  installer->LeaveModePage(state);
  installer->SetInstallDirectory(state.InstallDirectory);
  installer->PersonalDirectory = PathOf("Personal");
  installer->ProgramFolder = state.ProgramFolder;
  installer->CreateDesktopIcon = true;
  installer->FindComponent(u"XML")->Selected = true;  // the upgrade adds a pack
  installer->VistaOrLater = [] { return true; };
  installer->Install();
  ASSERT_TRUE(fs::exists(fs::path(App() + u"\\Xml\\Country.vxp")));
  ASSERT_TRUE(test::KeyExists(HKEY_LOCAL_MACHINE, u"\\Software\\Vexilon\\Setup2"));
  // The user's own work in the installation's folders.
  Put("Programs/Vexilon 2008/Net/My.vxp", "mine");

  const L kept = Uninstall(App());
  EXPECT_EQ(kept, (L{IntToStr(urNotEmpty) + u" " + App() + u"\\Net",
                     IntToStr(urNotEmpty) + u" " + App()}));
  EXPECT_EQ(Get("Programs/Vexilon 2008/Net/My.vxp"), "mine");
  fs::remove_all(fs::path(App()));
  const L after = Snapshot();
  EXPECT_EQ(after, before) << test::Difference(before, after);
}

TEST_F(RoundTripTest, SideBySideLastInstalledFirstRemoved) {
  const L before = Snapshot();
  InstallFirst();
  const L first = Snapshot();
  const std::u16string second = InstallSecond();
  ASSERT_EQ(second, App() + u" (2)");

  EXPECT_EQ(Uninstall(second), L{});
  L after = Snapshot();
  EXPECT_EQ(after, first) << test::Difference(first, after);

  EXPECT_EQ(Uninstall(App()), L{});
  after = Snapshot();
  EXPECT_EQ(after, before) << test::Difference(before, after);
}

TEST_F(RoundTripTest, SideBySideFirstInstalledFirstRemoved) {
  const L before = Snapshot();
  InstallFirst();
  const std::u16string second = InstallSecond();

  // What both use stays for the second, which takes it over.
  const L kept = Uninstall(App());
  for (const std::u16string& item : kept)
    EXPECT_EQ(item.substr(0, 2), IntToStr(urShared) + u" ") << ToUtf8(item);
  EXPECT_FALSE(fs::exists(fs::path(App())));
  EXPECT_TRUE(fs::exists(fs::path(second + u"\\Vexilon.exe")));
  EXPECT_EQ(
      test::ReadLink(fs::path(IncludeBackslash(Programs) + kFolder + u"\\Second\\Vexilon 2008.lnk"))
          .Path,
      second + u"\\Vexilon.exe");
  EXPECT_EQ(test::ReadValue(HKEY_CLASSES_ROOT, u".vxp", u""), u"VexilonProject");
  EXPECT_EQ(test::ReadValue(HKEY_CLASSES_ROOT, u"VexilonProject\\Shell\\Open\\Command", u""),
            u"\"" + second + u"\\Vexilon.exe\" \"%1\"");
  EXPECT_EQ(test::ReadValue(HKEY_LOCAL_MACHINE, kWinHelpKey, kVclHelpFile), second + u"\\VCL\\");
  // The second one's setup found the IDE's help line there already: it stays for it.
  EXPECT_EQ(Get("D7/Help/D7.ohc"), ":INCLUDE d7.cnt\r\n:INCLUDE VxVcl.cnt");
  EXPECT_FALSE(
      test::KeyExists(HKEY_LOCAL_MACHINE, std::u16string(kUninstallRoot) + u"\\Vexilon 2008"));
  EXPECT_TRUE(
      test::KeyExists(HKEY_LOCAL_MACHINE, std::u16string(kUninstallRoot) + u"\\Vexilon 2008 (2)"));

  EXPECT_EQ(Uninstall(second), L{});
  const L after = Snapshot();
  EXPECT_EQ(after, before) << test::Difference(before, after);
}

// The second installation's log cannot take what both use: the first one's removal fails
// and keeps its own log, which still names those items, until a run that can hand them over.
TEST_F(RoundTripTest, AHandOverThatCannotBeSavedFailsAndKeepsTheLog) {
  const L before = Snapshot();
  InstallFirst();
  const std::u16string second = InstallSecond();
  const std::u16string heirLog = second + u"\\VxUninstall.dat";
  const std::string heirBytes = test::FileBytes(fs::path(heirLog));
  ASSERT_TRUE(SetFileAttributesW(AsWide(heirLog), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(FailedRemoval(App()), L{heirLog});
  EXPECT_TRUE(fs::exists(fs::path(App() + u"\\VxUninstall.dat")));
  EXPECT_EQ(test::FileBytes(fs::path(heirLog)), heirBytes);

  ASSERT_TRUE(SetFileAttributesW(AsWide(heirLog), FILE_ATTRIBUTE_NORMAL));
  for (const std::u16string& item : Uninstall(App()))
    EXPECT_EQ(item.substr(0, 2), IntToStr(urShared) + u" ") << ToUtf8(item);
  EXPECT_EQ(Uninstall(second), L{});
  const L after = Snapshot();
  EXPECT_EQ(after, before) << test::Difference(before, after);
}

TEST_F(RoundTripTest, TranslatorPackage) {
  test::Payload package{u"payload_package_install"};
  const L before = Snapshot();
  auto installer = std::make_unique<TInstaller>();
  ASSERT_TRUE(installer->PackageMode);
  installer->SetInstallDirectory(App());
  installer->PersonalDirectory = PathOf("Personal");
  installer->ProgramFolder = kFolder;
  installer->OnPasswordRequest = [](std::u16string& Password) {
    Password = u"secret";
    return true;
  };
  installer->Install();
  ASSERT_TRUE(fs::exists(fs::path(App() + u"\\Demo Package\\Second.vxp")));

  EXPECT_EQ(Uninstall(App()), L{});
  const L after = Snapshot();
  EXPECT_EQ(after, before) << test::Difference(before, after);
}

// ---------------------------------------------------------------------------------------
// The round trip as users meet it: the samples and the settings in the documents folder, as
// the wizard proposes, with what the user, or someone else who can write there, did around
// the installation. After the removal exactly what the user made or changed is left.

struct TScenario {
  const char* Name;
  // The samples go to the documents folder (the wizard's proposal), or stay beside the
  // program.
  bool SamplesInDocuments;
  // The machine before the setup: Documents is this test's folder in the documents folder,
  // Victim someone's folder the setup has no business with.
  void (*Before)(const std::u16string& Documents, const std::u16string& App,
                 const std::u16string& Victim);
  bool InstallFails;
  // Between the installation and the removal.
  void (*Between)(const std::u16string& Documents, const std::u16string& App,
                  const std::u16string& Victim);
  bool Removed;  // the uninstaller reports a complete removal
  // What the removal reports as kept and the lines the snapshot has more than before, with
  // "<docs>" for Documents and "<app>" for the installation directory.
  std::vector<const char16_t*> Kept;
  std::vector<const char16_t*> Left;
  // The user stops the run once its progress reaches this (0: never), as Escape or Exit
  // Setup does: the run ends before its registry part.
  int StopAtPercent = 0;
};

void Nothing(const std::u16string&, const std::u16string&, const std::u16string&) {}

void WriteText(const std::u16string& File, const std::string& Text) {
  std::ofstream(fs::path(File), std::ios::binary) << Text;
}

// A user's edit: later than the installation, as edits are.
void Edit(const std::u16string& File, const std::string& Text) {
  ASSERT_TRUE(fs::exists(fs::path(File))) << ToUtf8(File);
  WriteText(File, Text);
  fs::last_write_time(fs::path(File), fs::last_write_time(fs::path(File)) + std::chrono::hours(1));
}

// The links a scenario planted, removed when it ends.
std::vector<std::unique_ptr<test::TDirectoryLink>>& Links() {
  static std::vector<std::unique_ptr<test::TDirectoryLink>> links;
  return links;
}

void PlantLink(const std::u16string& Link, const std::u16string& Target) {
  Links().push_back(std::make_unique<test::TDirectoryLink>(Link, Target));
  ASSERT_TRUE(Links().back()->Made()) << "the prefix cannot make a directory link";
}

const TScenario kScenarios[] = {
    {"SamplesInTheDocumentsFolder", true, Nothing, false, Nothing, true, {}, {}},
    {"ADocumentsFolderThatWasThereStays", true,
     [](const std::u16string& Documents, const std::u16string&, const std::u16string&) {
       fs::create_directories(fs::path(Documents));
     },
     false, Nothing, true, {}, {}},
    {"EditedSamplesAndSettingsStay", true, Nothing, false,
     [](const std::u16string& Documents, const std::u16string&, const std::u16string&) {
       Edit(Documents + u"\\Net\\readme.txt", "my notes");
       Edit(Documents + u"\\Vexilon.vxo", "<options><mine/></options>");
     },
     true,
     {u"1 <docs>\\Vexilon.vxo", u"1 <docs>\\Net\\readme.txt", u"2 <docs>\\Net", u"2 <docs>"},
     {u"dir <docs>", u"dir <docs>\\Net", u"file <docs>\\Net\\readme.txt = my notes",
      u"file <docs>\\Vexilon.vxo = <options><mine/></options>"}},
    {"AnUpgradeKeepsEditedSamples", true, Nothing, false,
     [](const std::u16string& Documents, const std::u16string& App, const std::u16string&) {
       Edit(Documents + u"\\Net\\readme.txt", "my notes");
       // The same version again over it, as the wizard runs an upgrade.
       auto installer = std::make_unique<TInstaller>();
       ASSERT_EQ(installer->ExistingDirectory, App);
       installer->InstallAction = 0;
       TModePageState state;
       installer->LeaveModePage(state);
       installer->SetInstallDirectory(state.InstallDirectory);
       installer->PersonalDirectory = Documents;
       installer->SamplesToPersonalDirectory = true;
       installer->ProgramFolder = state.ProgramFolder;
       installer->FindComponent(u"NET")->Selected = true;  // the user checks the pack again
       installer->VistaOrLater = [] { return true; };
       installer->Install();
       EXPECT_EQ(installer->KeptChangedFiles, L{Documents + u"\\Net\\readme.txt"});
     },
     true, {u"1 <docs>\\Net\\readme.txt", u"2 <docs>\\Net", u"2 <docs>"},
     {u"dir <docs>", u"dir <docs>\\Net", u"file <docs>\\Net\\readme.txt = my notes"}},
    {"ALinkInPlaceOfTheDocumentsFolderStopsTheSetup", true,
     [](const std::u16string& Documents, const std::u16string&, const std::u16string& Victim) {
       fs::create_directories(fs::path(Victim + u"\\Net"));
       WriteText(Victim + u"\\Net\\readme.txt", "the victim's");
       PlantLink(Documents, Victim);
     },
     true, Nothing, true, {}, {}},
    {"ALinkPlantedAfterwardsLeadsTheUninstallerNowhere", true, Nothing, false,
     [](const std::u16string& Documents, const std::u16string&, const std::u16string& Victim) {
       fs::create_directories(fs::path(Victim + u"\\Net"));
       WriteText(Victim + u"\\Net\\readme.txt", "the victim's");
       WriteText(Victim + u"\\Vexilon.vxo", "the victim's");
       // The user renames the folder away and puts a link of the same name in its place.
       fs::rename(fs::path(Documents), fs::path(Victim + u" moved"));
       PlantLink(Documents, Victim);
     },
     false,
     {u"4 <docs>\\Vexilon.vxo", u"4 <docs>\\Net\\readme.txt", u"4 <docs>\\Net", u"4 <docs>"},
     {}},
    {"AFileWhereASamplePackGoesFailsTheSetupAndStays", false,
     [](const std::u16string&, const std::u16string& App, const std::u16string&) {
       fs::create_directories(fs::path(App));
       WriteText(App + u"\\Net", "in the way");
     },
     true, Nothing, true, {u"2 <app>"}, {}},
    {"AFileWhereTheStartMenuFolderGoesStays", true,
     [](const std::u16string&, const std::u16string&, const std::u16string&) {
       WriteText(IncludeBackslash(SpecialFolder(sfPrograms)) + kFolder, "in the way");
     },
     false, Nothing, true, {}, {}},
    // Only the log names the documents folder: no entry, no "SetupN" key.
    {"ARunStoppedAfterTheSamplesIsRemovedWhole", true, Nothing, false, Nothing, true, {}, {}, 80},
    {"ARunStoppedWhereTheDocumentsFolderWasThere", true,
     [](const std::u16string& Documents, const std::u16string&, const std::u16string&) {
       fs::create_directories(fs::path(Documents));
     },
     false, Nothing, true, {}, {}, 80},
    {"ARunStoppedAfterTheSamplesKeepsTheUsersEdit", true, Nothing, false,
     [](const std::u16string& Documents, const std::u16string&, const std::u16string&) {
       Edit(Documents + u"\\Net\\readme.txt", "my notes");
     },
     true, {u"1 <docs>\\Net\\readme.txt", u"2 <docs>\\Net", u"2 <docs>"},
     {u"dir <docs>", u"dir <docs>\\Net", u"file <docs>\\Net\\readme.txt = my notes"}, 80},
};

class RoundTripScenarioTest : public RoundTripTest,
                              public testing::WithParamInterface<TScenario> {
 protected:
  std::u16string Documents() const { return JoinPath(SpecialFolder(sfPersonal), kFolder); }
  std::u16string Victim() const { return PathOf("Victim"); }
  void SetUp() override {
    RoundTripTest::SetUp();
    test::RemoveTree(Documents());
  }
  void TearDown() override {
    Links().clear();
    test::RemoveTree(Documents());
    DeleteFileW(AsWide(IncludeBackslash(Programs) + kFolder));
    RoundTripTest::TearDown();
  }
  L Expanded(const std::vector<const char16_t*>& Lines) const {
    L lines;
    for (const char16_t* line : Lines) {
      std::u16string text = line;
      for (const auto& [mark, path] : {std::pair{u"<docs>", Documents()}, {u"<app>", App()}}) {
        const size_t at = text.find(mark);
        if (at != std::u16string::npos) text.replace(at, std::u16string_view(mark).size(), path);
      }
      lines.push_back(text);
    }
    return lines;
  }
  L DocumentsSnapshot() const {
    test::TSnapshot snapshot;
    snapshot.AddTree(Documents());
    L lines = snapshot.Sorted();
    const L rest = Snapshot();
    lines.insert(lines.end(), rest.begin(), rest.end());
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

TEST_P(RoundTripScenarioTest, LeavesExactlyWhatTheUserMadeOrChanged) {
  const TScenario& scenario = GetParam();
  scenario.Before(Documents(), App(), Victim());
  const L before = DocumentsSnapshot();
  auto installer = Prepare(App(), Documents());
  installer->SamplesToPersonalDirectory = scenario.SamplesInDocuments;
  if (scenario.InstallFails) {
    EXPECT_THROW(installer->Install(), EInOutError);
  } else if (scenario.StopAtPercent > 0) {
    installer->OnProgress = [&scenario](TObject*, int Percent, bool& Abort) {
      if (Percent >= scenario.StopAtPercent) Abort = true;
    };
    installer->Install();
    ASSERT_TRUE(installer->Aborted);
    ASSERT_TRUE(fs::exists(fs::path(Documents() + u"\\Net\\readme.txt")));
    ASSERT_FALSE(test::KeyExists(HKEY_LOCAL_MACHINE,
                                 std::u16string(kUninstallRoot) + u"\\Vexilon 2008"));
  } else {
    installer->Install();
    ASSERT_TRUE(fs::exists(
        fs::path((scenario.SamplesInDocuments ? Documents() : App()) + u"\\Net\\readme.txt")));
    ASSERT_TRUE(fs::exists(fs::path(Documents() + u"\\Vexilon.vxo")));
  }
  installer.reset();
  scenario.Between(Documents(), App(), Victim());

  L kept;
  // A setup stopped before its first write leaves nothing to remove.
  if (TLaUninstaller uninstaller(App()); uninstaller.Prepare()) {
    uninstaller.Execute();
    EXPECT_EQ(uninstaller.Succeeded(), scenario.Removed);
    uninstaller.Finish();
    for (const TLaUndoItem& item : uninstaller.Kept())
      kept.push_back(IntToStr(item.Result) + u" " + item.Target);
  }
  EXPECT_EQ(kept, Expanded(scenario.Kept));

  L after = DocumentsSnapshot();
  if (!scenario.Removed) {
    // Nothing of the victim's went; the log stays for a run after the user has looked.
    EXPECT_EQ(Get("Victim/Net/readme.txt"), "the victim's");
    EXPECT_EQ(Get("Victim/Vexilon.vxo"), "the victim's");
    EXPECT_TRUE(FileExists(App() + u"\\VxUninstall.dat"));
    return;
  }
  L expected = before;
  for (const std::u16string& line : Expanded(scenario.Left)) {
    if (line.rfind(u"dir ", 0) == 0)
      expected.erase(std::remove(expected.begin(), expected.end(), u"missing " + line.substr(4)),
                     expected.end());
    if (std::find(expected.begin(), expected.end(), line) == expected.end())
      expected.push_back(line);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(after, expected) << test::Difference(expected, after);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, RoundTripScenarioTest, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<TScenario>& Info) {
                           return std::string(Info.param.Name);
                         });

// Side by side, the first installation's settings, changed by the user, stay with it: their
// folder is kept and listed, not handed to the second installation, whose removal then
// leaves nothing behind either.
TEST_F(RoundTripTest, SideBySideTheFirstOnesChangedSettingsStayWithIt) {
  const L before = Snapshot();
  const std::u16string personal = PathOf("Personal\\Vexilon");
  auto first = Prepare(App(), personal);
  first->SamplesToPersonalDirectory = true;
  first->Install();
  first.reset();
  const std::u16string second = InstallSecond();
  const std::u16string settings = personal + u"\\Vexilon.vxo";
  Edit(settings, "<options><mine/></options>");

  const L kept = Uninstall(App());
  EXPECT_NE(std::find(kept.begin(), kept.end(), IntToStr(urNotEmpty) + u" " + personal), kept.end())
      << test::Difference({}, kept);
  EXPECT_EQ(std::find(kept.begin(), kept.end(), IntToStr(urShared) + u" " + personal), kept.end());
  EXPECT_EQ(Uninstall(second), L{});
  L expected = before;
  expected.push_back(u"dir " + personal);
  expected.push_back(u"file " + settings + u" = <options><mine/></options>");
  std::sort(expected.begin(), expected.end());
  const L after = Snapshot();
  EXPECT_EQ(after, expected) << test::Difference(expected, after);
}

// Starts Program with Arguments and waits for it; its exit code.
DWORD RunProgram(const std::u16string& Program, const std::u16string& Arguments) {
  std::u16string command = u"\"" + Program + u"\" " + Arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  EXPECT_TRUE(CreateProcessW(AsWide(Program), AsWide(command.data()), nullptr, nullptr, FALSE, 0,
                             nullptr, nullptr, &startup, &process))
      << GetLastError();
  THandle thread(process.hThread);
  THandle child(process.hProcess);
  EXPECT_EQ(WaitForSingleObject(child.Get(), 60000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(child.Get(), &code);
  return code;
}

// The files the system is to delete at the next restart.
L PendingDeletions() {
  L files;
  TRegKey key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0,
                    KEY_QUERY_VALUE, key.Receive()) != ERROR_SUCCESS)
    return files;
  DWORD size = 0;
  if (RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, nullptr, nullptr,
                       &size) != ERROR_SUCCESS)
    return files;
  std::u16string data(size / 2 + 1, u'\0');
  RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, nullptr,
                   reinterpret_cast<BYTE*>(data.data()), &size);
  // Pairs of names, each ended by a NUL: the source, then an empty target for a deletion.
  for (size_t start = 0; start < data.size();) {
    const size_t end = data.find(u'\0', start);
    if (end == std::u16string::npos || end == start) break;
    const std::u16string source = data.substr(start, end - start);
    const size_t targetEnd = data.find(u'\0', end + 1);
    if (targetEnd == end + 1)
      files.push_back(source.rfind(u"\\??\\", 0) == 0 ? source.substr(4) : source);
    if (targetEnd == std::u16string::npos) break;
    start = targetEnd + 1;
  }
  return files;
}

// The installed program itself: it refuses while another uninstaller runs, hands over to a
// private copy that removes everything, and says there is nothing left on a second run.
TEST_F(RoundTripTest, TheInstalledProgramRemovesTheInstallationAndItself) {
  const L before = Snapshot();
  InstallFirst();
  const std::u16string program = App() + u"\\VxUninstall.exe";
  ASSERT_TRUE(FileExists(program));
  // A copy for the second run, outside what the snapshot covers.
  const fs::path spare = fs::path(Dir.u16string() + u"-spare.exe");
  fs::copy_file(fs::path(program), spare, fs::copy_options::overwrite_existing);
  const L pendingBefore = PendingDeletions();
  {
    THandle lock(CreateMutexW(nullptr, TRUE, L"VexilonUninstall.Running"));
    EXPECT_EQ(RunProgram(program, u"/quiet"), 3u);
    EXPECT_TRUE(FileExists(App() + u"\\VxUninstall.dat"));
  }

  EXPECT_EQ(RunProgram(program, u"/quiet"), 0u);
  // The private copy goes on alone: until the directory is gone and the copy has ended.
  for (int i = 0; i < 600 && fs::exists(fs::path(App())); ++i) Sleep(100);
  for (int i = 0; i < 600; ++i) {
    THandle running(OpenMutexW(SYNCHRONIZE, FALSE, L"VexilonUninstall.Running"));
    if (!running.IsValid()) break;
    Sleep(100);
  }
  const L after = Snapshot();
  EXPECT_EQ(after, before) << test::Difference(before, after);

  // The private copy and its folder wait for the restart; nothing else of it is left.
  L added;
  for (const std::u16string& file : PendingDeletions())
    if (std::find(pendingBefore.begin(), pendingBefore.end(), file) == pendingBefore.end())
      added.push_back(file);
  ASSERT_EQ(added.size(), 2u);
  EXPECT_TRUE(added[0].size() > 16 && added[0].substr(added[0].size() - 16) == u"\\VxUninstall.exe")
      << ToUtf8(added[0]);
  EXPECT_EQ(added[0].substr(0, added[0].size() - 16), added[1]);
  L left;
  for (const auto& entry : fs::directory_iterator(fs::path(added[1])))
    left.push_back(entry.path().filename().u16string());
  EXPECT_EQ(left, L{u"VxUninstall.exe"});
  test::RemoveTree(added[1]);

  // Run again where the installation was: nothing to remove.
  fs::create_directories(fs::path(App()));
  fs::copy_file(spare, fs::path(program));
  EXPECT_EQ(RunProgram(program, u"/quiet"), 1u);
  fs::remove_all(fs::path(App()));
  fs::remove(spare);
}

}  // namespace
}  // namespace vx
