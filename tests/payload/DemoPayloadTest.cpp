// The demo payload (payload/) as the installer sees it, from the resource-only modules and
// from the setup executables that carry it, and whole installs of it on the prefix's file
// system and registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/TempDirTest.h"
#include "engine/EngineTestUtil.h"
#include "engine/Installer.h"
#include "engine/LaSystemIntegration.h"
#include "localization/LaUtils.h"
#include "rtl/DateTime.h"
#include "rtl/SysUtils.h"
#include "win/WinCom.h"
#include "win/WinRegistry.h"
#include "win/WinString.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using L = std::vector<std::u16string>;

constexpr char16_t kFolder[] = u"Vexilon Demo Payload Test";

// The modules are copied beside this program by the build.
fs::path Module(const char16_t* Name) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(self).parent_path() / Name;
}

L ComponentNames(const TInstaller& Installer) {
  L names;
  for (int i = 0; i < Installer.ComponentCount(); ++i)
    names.push_back(Installer.Components(i)->ResourceName);
  return names;
}

L SamplePacks(const TInstaller& Installer) {
  L packs;
  for (int i = 0; i < Installer.SampleComponentCount(); ++i)
    packs.push_back(Installer.SampleComponents(i)->ResourceName);
  return packs;
}

TEST(DemoPayloadTest, NormalSetupHasItsComponentsAndThreeSamplePacks) {
  for (const char16_t* name : {u"demo_payload.dll", u"VexilonSetup.exe"}) {
    SCOPED_TRACE(ToUtf8(name));
    test::Payload payload{Module(name)};
    TInstaller installer;
    EXPECT_FALSE(installer.PackageMode);
    EXPECT_EQ(ComponentNames(installer), (L{u"APPLICATION", u"COMMON", u"LANGUAGEFILES", u"NET",
                                            u"README", u"SPELLCHECK", u"VCL", u"XML"}));
    EXPECT_EQ(SamplePacks(installer), (L{u"NET", u"VCL", u"XML"}));
  }
}

TEST(DemoPayloadTest, PackageSetupDescribesItsPackage) {
  for (const char16_t* name : {u"demo_package_payload.dll", u"VexilonPackageSetup.exe"}) {
    SCOPED_TRACE(ToUtf8(name));
    test::Payload payload{Module(name)};
    TInstaller installer;
    EXPECT_TRUE(installer.PackageMode);
    EXPECT_EQ(ComponentNames(installer), L{u"PACKAGE"});
    EXPECT_EQ(SamplePacks(installer), L{});
    EXPECT_EQ(installer.PackageName, u"Vexilon Demo Package");
    EXPECT_EQ(installer.PackageDescription,
              u"Two demo projects, the second one encrypted (password: secret)");
    EXPECT_EQ(installer.PackageAuthor, u"Demo Author");
    int year, month, day, hour, minute, second, msec;
    DecodeDate(installer.PackageCreated, year, month, day);
    DecodeTime(installer.PackageCreated, hour, minute, second, msec);
    EXPECT_EQ((std::array<int, 6>{year, month, day, hour, minute, second}),
              (std::array<int, 6>{2008, 10, 18, 12, 0, 0}));
  }
}

// Whole runs: they write the product's keys, the uninstall entry and the file types, so
// they hold the engine tests' lock and clear all of it before and after.
class DemoInstallTest : public test::TempDirTest {
 protected:
  DemoInstallTest() : TempDirTest("vx-demo-") {}
  void SetUp() override {
    TempDirTest::SetUp();
    Clear();
  }
  void TearDown() override {
    Clear();
    TempDirTest::TearDown();
  }
  static void DeleteKey(HKEY Root, const std::u16string& Key) {
    TRegistry registry;
    registry.SetRootKey(Root);
    registry.DeleteKey(Key);
  }
  void Clear() {
    DeleteKey(HKEY_LOCAL_MACHINE, u"\\Software\\Vexilon");
    DeleteKey(HKEY_LOCAL_MACHINE, std::u16string(kUninstallRoot) + u"\\Vexilon 2008");
    for (int i = 0; i < TLaFileAssociations::Count; ++i) {
      DeleteKey(HKEY_CLASSES_ROOT, TLaFileAssociations::Items(i).Extension);
      DeleteKey(HKEY_CLASSES_ROOT, TLaFileAssociations::FileClass(i));
    }
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (registry.OpenKey(kWinHelpKey, false)) {
      registry.DeleteValue(kVclHelpFile);
      registry.DeleteValue(kVclContentsFile);
    }
    test::RemoveTree(IncludeBackslash(SpecialFolder(sfPrograms)) + kFolder);
  }
  std::unique_ptr<TInstaller> Prepare() const {
    auto installer = std::make_unique<TInstaller>();
    installer->SetInstallDirectory(App());
    installer->PersonalDirectory = PathOf("Personal");
    installer->ProgramFolder = kFolder;
    installer->AddSamplesToRecentList = true;
    installer->DefaultLanguage = u"de";
    installer->VistaOrLater = [] { return true; };
    return installer;
  }
  std::u16string App() const { return PathOf("Vexilon"); }

 private:
  // Declared first: held before any key is cleared, released after the last one.
  test::TFixedKeysLock Lock_;
  TComInit Com_;  // for the shortcuts
};

TEST_F(DemoInstallTest, NormalPayloadInstallsTheDemoProgram) {
  test::Payload payload{Module(u"demo_payload.dll")};
  auto installer = Prepare();
  installer->Install();

  const std::u16string app = App();
  std::array<uint16_t, 4> version{};
  ASSERT_TRUE(GetFileVersion(app + u"\\Vexilon.exe", version));
  EXPECT_EQ(version, (std::array<uint16_t, 4>{2008, 292, 0, 0}));
  // The hidden components, the read-me and the uninstaller land in the directory itself.
  L files;
  for (const auto& entry : fs::directory_iterator(fs::path(app)))
    if (entry.is_regular_file()) files.push_back(entry.path().filename().u16string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (L{u"Readme.html", u"SpellFRA.lex", u"SpellGER.lex", u"SpellUS.lex",
                      u"Vexilon.ARA", u"Vexilon.DEU", u"Vexilon.FIN", u"Vexilon.exe",
                      u"Vexilon_DEU.chm", u"VxTmEditor.exe", u"VxUninstall.dat",
                      u"VxUninstall.exe"}));
  // The nested archive is expanded and gone; the packs and shared files have their folders.
  EXPECT_TRUE(fs::exists(fs::path(app + u"\\Templates\\ReadMe.txt")));
  EXPECT_FALSE(fs::exists(fs::path(app + u"\\Templates.zip")));
  for (const char16_t* file : {u"Common\\Images\\Flag.txt", u"Vcl\\VxVcl.hlp", u"Vcl\\VxVcl.cnt"})
    EXPECT_TRUE(fs::exists(fs::path(app + u"\\" + file))) << ToUtf8(file);
  // Both sample projects are on the recent list, in the list's order.
  EXPECT_EQ(Get("Personal/Vexilon.vxo"),
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<options>\r\n"
            "  <languages ui=\"de\"/>\r\n"
            "  <projects>\r\n"
            "    <item>" +
                ToUtf8(app) +
                "\\NET\\WinForms\\CSharp\\Converter\\Project\\Converter.vxp</item>\r\n"
                "    <item>" +
                ToUtf8(app) +
                "\\XML\\Country.vxp</item>\r\n"
                "  </projects>\r\n"
                "</options>\r\n");
}

TEST_F(DemoInstallTest, PackageSecondProjectNeedsThePassword) {
  test::Payload payload{Module(u"demo_package_payload.dll")};
  struct TCase {
    const char* Name;
    L Answers;  // given in turn to the password requests; then the request is cancelled
    const char16_t* Project;
  };
  const TCase cases[] = {
      {"right password", {u"secret"}, u"Second.vxp"},
      {"wrong, then right", {u"Secret", u"secret"}, u"Second.vxp"},
      {"wrong, then cancelled", {u"wrong"}, u"First.vxp"},
      {"cancelled", {}, u"First.vxp"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Clear();
    test::RemoveTree(App());
    auto installer = Prepare();
    size_t asked = 0;
    installer->OnPasswordRequest = [&](std::u16string& Password) {
      if (asked >= c.Answers.size()) return false;
      Password = c.Answers[asked++];
      return true;
    };
    installer->Install();

    EXPECT_EQ(asked, c.Answers.size());
    const std::u16string folder = App() + u"\\Vexilon Demo Package";
    EXPECT_TRUE(fs::exists(fs::path(folder + u"\\First.vxp")));
    const bool second = std::u16string(c.Project) == u"Second.vxp";
    EXPECT_EQ(fs::exists(fs::path(folder + u"\\Second.vxp")), second);
    // The last project written is the one the tool opens.
    EXPECT_EQ(installer->PackageFile, folder + u"\\" + c.Project);
  }
}

}  // namespace
}  // namespace vx
