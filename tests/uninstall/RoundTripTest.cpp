// Whole installations from the engine's test payload, taken away again by the uninstaller:
// a snapshot of the scratch folders, the start menu, the desktop and every key the setup
// writes is taken before the installation and compared after the uninstallation. A full
// installation, an upgrade, two installations side by side (removed in either order) and a
// translator package.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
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
    test::DeleteKey(HKEY_LOCAL_MACHINE, u"\\Software\\Vexilon");
    for (const char16_t* name : {u"Vexilon 2008", u"Vexilon 2008 (2)", u"Demo Package"})
      test::DeleteKey(HKEY_LOCAL_MACHINE, std::u16string(kUninstallRoot) + u"\\" + name);
    for (int i = 0; i < TLaFileAssociations::Count; ++i) {
      test::DeleteKey(HKEY_CLASSES_ROOT, TLaFileAssociations::Items(i).Extension);
      test::DeleteKey(HKEY_CLASSES_ROOT, TLaFileAssociations::FileClass(i));
    }
    test::DeleteKey(HKEY_LOCAL_MACHINE, kDelphi7);
    test::DeleteKey(HKEY_CURRENT_USER, kDelphi7);
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (registry.OpenKey(kWinHelpKey, false)) {
      registry.DeleteValue(kVclHelpFile);
      registry.DeleteValue(kVclContentsFile);
    }
    test::RemoveTree(IncludeBackslash(Programs) + kFolder);
    for (const char16_t* link : {u"Vexilon.lnk", u"Vexilon (2).lnk"})
      DeleteFileW(AsWide(IncludeBackslash(Desktop) + link));
  }

  std::unique_ptr<TInstaller> Prepare(const std::u16string& InstallDir,
                                      const std::u16string& Personal) {
    auto installer = std::make_unique<TInstaller>();
    installer->SetInstallDirectory(InstallDir);
    installer->PersonalDirectory = Personal;
    installer->ProgramFolder = kFolder;
    installer->CreateDesktopIcon = true;
    installer->AddSamplesToRecentList = true;
    installer->FindComponent(u"XML")->Selected = false;
    installer->DefaultLanguage = u"de";
    installer->VistaOrLater = [] { return true; };
    return installer;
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
  EXPECT_EQ(test::ReadLink(fs::path(IncludeBackslash(Programs) + kFolder +
                                    u"\\Second\\Vexilon 2008.lnk"))
                .Path,
            second + u"\\Vexilon.exe");
  EXPECT_EQ(test::ReadValue(HKEY_CLASSES_ROOT, u".vxp", u""), u"VexilonProject");
  EXPECT_EQ(test::ReadValue(HKEY_CLASSES_ROOT, u"VexilonProject\\Shell\\Open\\Command", u""),
            u"\"" + second + u"\\Vexilon.exe\" \"%1\"");
  EXPECT_EQ(test::ReadValue(HKEY_LOCAL_MACHINE, kWinHelpKey, kVclHelpFile), second + u"\\VCL\\");
  EXPECT_FALSE(test::KeyExists(HKEY_LOCAL_MACHINE,
                               std::u16string(kUninstallRoot) + u"\\Vexilon 2008"));
  EXPECT_TRUE(test::KeyExists(HKEY_LOCAL_MACHINE,
                              std::u16string(kUninstallRoot) + u"\\Vexilon 2008 (2)"));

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

}  // namespace
}  // namespace vx
