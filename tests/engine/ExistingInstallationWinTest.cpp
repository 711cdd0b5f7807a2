// Detection of an existing installation and the install modes, against the real registry
// and file system of the test prefix.
#include <windows.h>
// After <windows.h>, whose types it uses.
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "EngineTestUtil.h"
#include "engine/Installer.h"
#include "engine/LaSystemIntegration.h"
#include "localization/LaUtils.h"
#include "rtl/SysUtils.h"
#include "win/WinRegistry.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using L = std::vector<std::u16string>;

fs::path BesideTests(const std::u16string& Name) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(self).parent_path() / Name;
}

L Sorted(const TStringList& List) {
  L items;
  for (int i = 0; i < List.Count(); ++i) items.push_back(List.Strings(i));
  std::sort(items.begin(), items.end());
  return items;
}

// An installation as earlier setups leave it: the product's uninstall entry and a
// directory. The entry is the one every installer built meanwhile detects, so these tests
// take turns with every other test that installs or writes it, across test processes.
class ExistingInstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Payload_ = LoadLibraryExW(BesideTests(u"payload_full.dll").wstring().c_str(), nullptr,
                              LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(Payload_, nullptr);
    SetPayloadModule(Payload_);
    ASSERT_FALSE(EntryExists(ProductName())) << "left over by another test";
  }
  void TearDown() override {
    for (const std::u16string& key : Entries_)
      SHDeleteKeyW(HKEY_LOCAL_MACHINE, AsWide(UninstallKey(key).substr(1)));
    SetPayloadModule(nullptr);
    if (Payload_) FreeLibrary(Payload_);
  }

  static std::u16string ProductName() { return u"Vexilon 2008"; }
  static std::u16string UninstallKey(const std::u16string& Name) {
    return std::u16string(kUninstallRoot) + u"\\" + Name;
  }
  static bool EntryExists(const std::u16string& Name) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    return registry.KeyExists(UninstallKey(Name));
  }
  // The uninstall entry Name with "UninstallString" Command and, unless empty, the program
  // folder.
  void WriteEntry(const std::u16string& Name, const std::u16string& Command,
                  const std::u16string& Folder = u"") {
    Entries_.push_back(Name);
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey(UninstallKey(Name), true));
    registry.WriteString(u"DisplayName", Name);
    registry.WriteString(u"UninstallString", Command);
    if (!Folder.empty()) registry.WriteString(u"InstallFolder", Folder);
  }
  static void CopyProgram(const std::u16string& Module, const std::u16string& Dir) {
    ASSERT_TRUE(
        CopyFileW(BesideTests(Module).wstring().c_str(), AsWide(Dir + u"\\Vexilon.exe"), FALSE));
  }

  test::TFixedKeysLock Lock_;
  HMODULE Payload_ = nullptr;
  std::vector<std::u16string> Entries_;
};

TEST_F(ExistingInstallationTest, NothingFoundMeansAFreshInstallation) {
  test::TTempDir temp(u"detect-none");
  const std::u16string dir = temp.Dir(u"Vexilon 2008");
  temp.Dir(u"Vexilon 2008\\Net");
  temp.File(u"Vexilon 2008\\SpellGER.lex");
  const struct {
    const char* What;
    const char16_t* Entry;  // nullptr: no entry at all
    std::u16string Command;
  } cases[] = {
      {"no uninstall entry", nullptr, u""},
      {"empty uninstall command", u"Vexilon 2008", u""},
      {"directory gone", u"Vexilon 2008", u"\"" + temp.Path() + u"\\Gone\\VxUninstall.exe\""},
      {"only a second copy is registered", u"Vexilon 2008 (2)",
       u"\"" + dir + u"\\VxUninstall.exe\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    if (c.Entry) WriteEntry(c.Entry, c.Command, u"Vexilon Folder");
    TInstaller installer;
    EXPECT_EQ(installer.ExistingDirectory, u"");
    EXPECT_EQ(installer.ExistingVersion, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(installer.InstalledSamples.Count(), 0);
    EXPECT_EQ(installer.InstalledDictionaryCount(), 0);
    EXPECT_EQ(installer.InstalledLanguageCount(), 0);
    EXPECT_EQ(installer.ProgramFolder, u"");
    EXPECT_EQ(installer.InstallAction, 2);
    TModePageState state{
        dir + u" (5)", u"Mine", {{u"de", true}}, {{u"EN", true}, {u"de-DE", false}}};
    installer.LeaveModePage(state);
    EXPECT_EQ(state.InstallDirectory, dir + u" (5)");
    EXPECT_EQ(state.ProgramFolder, u"Mine");
    EXPECT_TRUE(state.Dictionaries[0].Checked);
    EXPECT_FALSE(state.Languages[1].Checked);
    EXPECT_EQ(installer.ProductKey,
              EntryExists(ProductName()) ? u"Vexilon 2008 (2)" : ProductName());
    if (c.Entry) SHDeleteKeyW(HKEY_LOCAL_MACHINE, AsWide(UninstallKey(c.Entry).substr(1)));
  }
}

TEST_F(ExistingInstallationTest, FoundThroughQuotedAndUnquotedCommands) {
  test::TTempDir temp(u"detect-command");
  const std::u16string dir = temp.Dir(u"My Tools");
  CopyProgram(u"vexilon_version.dll", dir);
  for (const std::u16string& command :
       {u"\"" + dir + u"\\VxUninstall.exe\"", dir + u"\\VxUninstall.exe"}) {
    SCOPED_TRACE(ToUtf8(command));
    WriteEntry(ProductName(), command, u"Vexilon Folder");
    TInstaller installer;
    EXPECT_EQ(installer.ExistingDirectory, dir);
    EXPECT_EQ(installer.ExistingVersion, (std::array<int32_t, 3>{3, 1, 4}));
    EXPECT_EQ(installer.ProgramFolder, u"Vexilon Folder");
    EXPECT_EQ(installer.InstallAction, 0) << "an installation is upgraded unless chosen otherwise";
  }
}

TEST_F(ExistingInstallationTest, VersionOfTheInstalledProgram) {
  test::TTempDir temp(u"detect-version");
  const std::u16string dir = temp.Path();
  WriteEntry(ProductName(), u"\"" + dir + u"\\VxUninstall.exe\"");
  const struct {
    const char* What;
    const char16_t* Module;  // copied as Vexilon.exe; nullptr: none there
    std::array<int32_t, 3> Version;
  } cases[] = {
      {"no program", nullptr, {0, 0, 0}},
      {"a program without a version resource", u"payload_none.dll", {0, 0, 0}},
      {"an empty file", u"", {0, 0, 0}},
      {"a program with one", u"vexilon_version.dll", {3, 1, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    DeleteFileW(AsWide(dir + u"\\Vexilon.exe"));
    if (c.Module && *c.Module) CopyProgram(c.Module, dir);
    if (c.Module && !*c.Module) temp.File(u"Vexilon.exe");
    TInstaller installer;
    EXPECT_EQ(installer.ExistingDirectory, dir);
    EXPECT_EQ(installer.ExistingVersion, c.Version);
  }
  std::array<uint16_t, 4> version{};
  EXPECT_TRUE(GetFileVersion(dir + u"\\Vexilon.exe", version));
  EXPECT_EQ(version, (std::array<uint16_t, 4>{3, 1, 4, 1592}));
}

// An installation with the sample pack "Net", three dictionaries of which one is the
// user's own, and German, French and Traditional Chinese beside the program, its settings
// and its help.
class InstalledContentTest : public ExistingInstallationTest {
 protected:
  void SetUp() override {
    ExistingInstallationTest::SetUp();
    // Only now, in our turn: the tests of this fixture share the directory.
    Temp_.emplace(u"detect-content");
    Dir_ = Temp_->Dir(u"Vexilon 2008");
    Temp_->Dir(u"Vexilon 2008\\Net");
    Temp_->Dir(u"Vexilon 2008\\Other");
    Temp_->Dir(u"Vexilon 2008\\SpellFRA.lex");  // a directory, no dictionary
    for (const char16_t* file : {u"SpellGER.lex", u"spellus.lex", u"MyWords.lex", u"Vexilon.DEU",
                                 u"Vexilon.FRA", u"Vexilon.CHT", u"Vexilon.vxo", u"Vexilon.chm",
                                 u"Vexilon.exe", u"Net\\SpellSVE.lex", u"Net\\Vexilon.FIN"})
      Temp_->File(u"Vexilon 2008\\" + std::u16string(file));
    WriteEntry(ProductName(), u"\"" + Dir_ + u"\\VxUninstall.exe\"", u"Vexilon Folder");
  }
  void TearDown() override {
    Temp_.reset();
    ExistingInstallationTest::TearDown();
  }

  std::optional<test::TTempDir> Temp_;
  std::u16string Dir_;
};

TEST_F(InstalledContentTest, SamplesDictionariesAndLanguages) {
  TInstaller installer;
  ASSERT_EQ(installer.ExistingDirectory, Dir_);
  EXPECT_EQ(Sorted(installer.InstalledSamples), (L{u"Net"}));
  EXPECT_EQ(Sorted(installer.InstalledDictionaries), (L{u"de", u"en-US"}))
      << "the user's own dictionary, a directory and subdirectories are no dictionaries";
  EXPECT_EQ(Sorted(installer.InstalledLanguages), (L{u"de-DE", u"fr-FR", u"zh.tra"}));
  EXPECT_GE(installer.IndexOfInstalledLanguage(u"zh.tra"), 0)
      << "found as the languages list names it";
  EXPECT_EQ(installer.IndexOfInstalledLanguage(u"zh-TW"), -1);
  EXPECT_GE(installer.IndexOfInstalledDictionary(u"en-US"), 0);
  EXPECT_EQ(installer.IndexOfInstalledDictionary(u"sv"), -1);
}

TEST_F(InstalledContentTest, ModesPreselectOrMoveAsideAndCanBeChangedAgain) {
  TInstaller installer;
  auto state = [&] {
    return TModePageState{
        Dir_,
        u"Default Folder",
        {{u"en-US", false}, {u"de", false}, {u"fr", true}},
        // The first entry keeps its state, whatever is installed.
        {{u"EN", false}, {u"de-DE", false}, {u"fi-FI", true}, {u"zh.tra", false}},
    };
  };
  auto selected = [&] {
    L names;
    for (int i = 0; i < installer.SampleComponentCount(); ++i)
      if (installer.SampleComponents(i)->Selected)
        names.push_back(installer.SampleComponents(i)->ResourceName);
    return names;
  };
  auto checks = [](const std::vector<TCheckedCode>& Items) {
    std::vector<bool> checked;
    for (const TCheckedCode& item : Items) checked.push_back(item.Checked);
    return checked;
  };
  // Fresh, back, upgrade, back, modify, back, fresh: each choice as if it were the first.
  for (uint8_t action : {2, 0, 1, 2}) {
    SCOPED_TRACE(int(action));
    installer.InstallAction = action;
    TModePageState page = state();
    installer.LeaveModePage(page);
    if (action == 2) {
      EXPECT_EQ(installer.ProductKey, u"Vexilon 2008 (2)");
      EXPECT_EQ(page.InstallDirectory, Dir_ + u" (2)");
      EXPECT_EQ(page.ProgramFolder, u"Default Folder");
      EXPECT_EQ(checks(page.Dictionaries), checks(state().Dictionaries)) << "nothing preselected";
      EXPECT_EQ(checks(page.Languages), checks(state().Languages));
    } else {
      EXPECT_EQ(installer.ProductKey, ProductName());
      EXPECT_EQ(page.InstallDirectory, Dir_);
      EXPECT_EQ(page.ProgramFolder, u"Vexilon Folder");
      EXPECT_EQ(selected(), (L{u"NET"})) << "sample packs not installed before stay out";
      EXPECT_EQ(checks(page.Dictionaries), (std::vector<bool>{true, true, false}));
      EXPECT_EQ(checks(page.Languages), (std::vector<bool>{false, true, false, true}));
    }
  }
  // Only the entry itself counts: the key of a second copy is taken, the third is free.
  WriteEntry(u"Vexilon 2008 (2)", u"\"" + Dir_ + u" (2)\\VxUninstall.exe\"");
  installer.InstallAction = 2;
  TModePageState page = state();
  installer.LeaveModePage(page);
  EXPECT_EQ(installer.ProductKey, u"Vexilon 2008 (3)");
}

TEST_F(InstalledContentTest, KeepsTheProposedFolderWhenTheEntryNamesNone) {
  ASSERT_TRUE(SHDeleteValueW(HKEY_LOCAL_MACHINE, AsWide(UninstallKey(ProductName()).substr(1)),
                             L"InstallFolder") == ERROR_SUCCESS);
  TInstaller installer;
  EXPECT_EQ(installer.ProgramFolder, u"");
  installer.InstallAction = 1;
  TModePageState page{u"C:\\Elsewhere", u"Default Folder", {}, {}};
  installer.LeaveModePage(page);
  EXPECT_EQ(page.InstallDirectory, Dir_);
  EXPECT_EQ(page.ProgramFolder, u"Default Folder");
}

TEST_F(ExistingInstallationTest, UpgradeOrModifyNeedAnInstallation) {
  TInstaller installer;
  ASSERT_EQ(installer.ExistingDirectory, u"");
  for (uint8_t action : {0, 1, 3}) {
    installer.InstallAction = action;
    TModePageState page;
    EXPECT_THROW(installer.LeaveModePage(page), EInvalidOperation) << int(action);
  }
}

}  // namespace
}  // namespace vx
