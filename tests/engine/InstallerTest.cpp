// The install run's shortcuts and settings file, on the real shell and file system.
#include <windows.h>
// After <windows.h>, whose types they use.
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "common/TempDirTest.h"
#include "engine/Installer.h"
#include "localization/LaUtils.h"
#include "rtl/Exception.h"
#include "rtl/SysUtils.h"
#include "win/WinCom.h"
#include "win/WinString.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using L = std::vector<std::u16string>;

using test::ReadLink;
using test::TLinkData;

class InstallRunTest : public test::TempDirTest {
 protected:
  InstallRunTest() : TempDirTest("vx-run-") {}
  void SetUp() override {
    TempDirTest::SetUp();
    App = Dir / "App";
    Menu = Dir / "Menu";
    fs::create_directories(App);
    fs::create_directories(Menu);
    Prepare(Installer);
  }
  void Prepare(TInstaller& Target) const {
    Target.SetInstallDirectory(App.u16string());
    Target.ShortcutDirectory = Menu.u16string();
    Target.VistaOrLater = [] { return true; };
    Target.DriveKindOf = [](std::u16string_view) { return dkOther; };
  }
  static L Log(TInstaller& Target) { return test::Records(Target.UninstallLog()); }
  std::u16string Recorded(const fs::path& File) {
    return u"file;" + Installer.UninstallLog().MakeRelative(File.u16string());
  }

  TComInit Com;
  test::Payload Module{u"payload_full"};
  TInstaller Installer;
  fs::path App, Menu;
};

// ---------------------------------------------------------------------------------------
// Shortcuts

TEST_F(InstallRunTest, ShortcutResolvesToItsTargetAndIsRecorded) {
  Put("App/Vexilon.exe", "MZ");
  ASSERT_TRUE(
      Installer.CreateShortcut(App.u16string(), u"Vexilon.exe", false, u"Vexilon 2008.lnk"));
  const fs::path link = Menu / "Vexilon 2008.lnk";
  const TLinkData data = ReadLink(link);
  EXPECT_EQ(data.Path, (App / "Vexilon.exe").u16string());
  EXPECT_EQ(data.Arguments, u"");
  EXPECT_EQ(data.Description, u"");
  EXPECT_EQ(data.WorkingDirectory, App.u16string());
  EXPECT_EQ(Log(Installer), L{Recorded(link)});
}

TEST_F(InstallRunTest, ShellLinkCarriesItsDescriptionAndNeedsNoTarget) {
  // A directory given with its backslash is not doubled in the path.
  const fs::path link = Menu / "Help.lnk";
  EXPECT_EQ(Installer.CreateShellLink(App.u16string() + u"\\", u"Vexilon.chm",
                                      u"Vexilon Help \u00e4", link.u16string()),
            S_OK);
  const TLinkData data = ReadLink(link);
  EXPECT_EQ(data.Path, (App / "Vexilon.chm").u16string());
  EXPECT_EQ(data.Description, u"Vexilon Help \u00e4");
  EXPECT_EQ(data.Arguments, u"");
  EXPECT_EQ(Log(Installer), L{Recorded(link)});
}

TEST_F(InstallRunTest, ShortcutsAreMadeOnlyForTargetsThatExistAndNamesThatAreFree) {
  struct TCase {
    const char* Name;
    bool TargetExists;
    bool LinkExists;  // a file "Vexilon.lnk" of the user's
    bool Unique;
    bool Made;
    L Files;              // what the shortcut directory holds afterwards
    const char* NewLink;  // the link made, if any
  };
  const TCase cases[] = {
      {"missing target", false, false, false, false, {}, nullptr},
      {"missing target, unique", false, true, true, false, {u"Vexilon.lnk"}, nullptr},
      {"existing link kept", true, true, false, false, {u"Vexilon.lnk"}, nullptr},
      {"existing link, unique name",
       true,
       true,
       true,
       true,
       {u"Vexilon (2).lnk", u"Vexilon.lnk"},
       "Vexilon (2).lnk"},
      {"free name, unique", true, false, true, true, {u"Vexilon.lnk"}, "Vexilon.lnk"},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string target = "Target" + std::to_string(n);
    const std::string menu = "Menu" + std::to_string(n++);
    fs::create_directories(Dir / target);
    fs::create_directories(Dir / menu);
    if (c.TargetExists) Put(target + "/Vexilon.exe", "MZ");
    if (c.LinkExists) Put(menu + "/Vexilon.lnk", "mine");
    TInstaller installer;
    Prepare(installer);
    installer.ShortcutDirectory = (Dir / menu).u16string();
    EXPECT_EQ(installer.CreateShortcut((Dir / target).u16string(), u"Vexilon.exe", c.Unique,
                                       u"Vexilon.lnk"),
              c.Made);
    L files;
    for (const auto& entry : fs::directory_iterator(Dir / menu))
      files.push_back(entry.path().filename().u16string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.Files);
    if (c.LinkExists) {
      EXPECT_EQ(Get(menu + "/Vexilon.lnk"), "mine");
    }
    if (c.NewLink) {
      const fs::path made = Dir / menu / c.NewLink;
      EXPECT_EQ(ReadLink(made).Path, (Dir / target / "Vexilon.exe").u16string());
      EXPECT_EQ(Log(installer),
                L{u"file;" + installer.UninstallLog().MakeRelative(made.u16string())});
    } else {
      EXPECT_EQ(Log(installer), L{});
    }
  }
}

TEST_F(InstallRunTest, ShortcutThatCannotBeSavedIsNeitherRecordedNorReported) {
  Put("App/Vexilon.exe", "MZ");
  Installer.ShortcutDirectory = (Dir / "Missing").u16string();
  EXPECT_FALSE(Installer.CreateShortcut(App.u16string(), u"Vexilon.exe", false, u"Vexilon.lnk"));
  EXPECT_FALSE(fs::exists(Dir / "Missing"));
  const HRESULT result = Installer.CreateShellLink(App.u16string(), u"Vexilon.exe", u"",
                                                   (Dir / "Missing" / "Vexilon.lnk").u16string());
  EXPECT_TRUE(FAILED(result)) << std::hex << result;
  EXPECT_EQ(Log(Installer), L{});
}

// ---------------------------------------------------------------------------------------
// Settings file

TEST(InstallerSettings, SettingsFileLocation) {
  struct TCase {
    const char* Name;
    bool Vista;
    TDriveKind Kind;
    const char16_t* Personal;
    const char16_t* Expected;
  };
  const TCase cases[] = {
      {"fixed drive", true, dkOther, u"C:\\Docs\\Vx", u"C:\\Docs\\Vx\\Vexilon.vxo"},
      {"network drive", true, dkNetwork, u"C:\\Docs\\Vx", u"C:\\Docs\\Vx\\Vexilon.vxo"},
      {"backslash not doubled", true, dkOther, u"C:\\Docs\\Vx\\", u"C:\\Docs\\Vx\\Vexilon.vxo"},
      {"removable drive", true, dkRemovable, u"C:\\Docs\\Vx", u"E:\\Vexilon\\Vexilon.vxo"},
      {"CD-ROM or RAM disk", true, dkCdRom, u"C:\\Docs\\Vx", u"E:\\Vexilon\\Vexilon.vxo"},
      {"before Vista", false, dkOther, u"C:\\Docs\\Vx", u"E:\\Vexilon\\Vexilon.vxo"},
      {"no personal directory", true, dkOther, u"", u"E:\\Vexilon\\Vexilon.vxo"},
  };
  test::Payload module{u"payload_full"};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInstaller installer;
    installer.SetInstallDirectory(u"E:\\Vexilon");
    installer.PersonalDirectory = c.Personal;
    installer.VistaOrLater = [&] { return c.Vista; };
    std::u16string asked;
    installer.DriveKindOf = [&](std::u16string_view Path) {
      asked = Path;
      return c.Kind;
    };
    EXPECT_EQ(installer.GetSettingsFileName(), c.Expected);
    EXPECT_EQ(asked, u"E:") << "the drive is told by the first two characters";
  }
}

TEST(InstallerSettings, SamplesDirectory) {
  test::Payload module{u"payload_full"};
  TInstaller installer;
  installer.SetInstallDirectory(u"E:\\Vexilon");
  installer.PersonalDirectory = u"C:\\Docs\\Vx";
  EXPECT_EQ(installer.GetSamplesDirectory(), u"E:\\Vexilon");
  installer.SamplesToPersonalDirectory = true;
  EXPECT_EQ(installer.GetSamplesDirectory(), u"C:\\Docs\\Vx");
}

TEST_F(InstallRunTest, SettingsFileNamesTheLanguageAndTheSampleProjectsThatExist) {
  const fs::path personal = Dir / "Samples & Co";
  fs::create_directories(personal / "XML");
  fs::create_directories(personal / "HTML" / "Country");
  Put("Samples & Co/XML/Country.vxp", "");
  Put("Samples & Co/HTML/Country/Country.vxp", "");
  Installer.PersonalDirectory = personal.u16string();
  Installer.SamplesToPersonalDirectory = true;
  Installer.AddSamplesToRecentList = true;
  Installer.DefaultLanguage = u"DEU";
  Installer.WriteSettingsFile();
  const std::string p = ToUtf8(personal.u16string());
  const std::string escaped =
      p.substr(0, p.size() - std::string("Samples & Co").size()) + "Samples &amp; Co";
  EXPECT_EQ(Get("Samples & Co/Vexilon.vxo"),
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<options>\r\n"
            "  <languages ui=\"DEU\"/>\r\n"
            "  <projects>\r\n"
            "    <item>" +
                escaped +
                "\\HTML\\Country\\Country.vxp</item>\r\n"
                "    <item>" +
                escaped +
                "\\XML\\Country.vxp</item>\r\n"
                "  </projects>\r\n"
                "</options>\r\n");
  EXPECT_EQ(Log(Installer), L{Recorded(personal / "Vexilon.vxo") + u";T"});
}

TEST_F(InstallRunTest, SettingsFileWithoutLanguageOrSamples) {
  Installer.AddSamplesToRecentList = true;  // but no sample was installed
  Installer.WriteSettingsFile();
  EXPECT_EQ(Get("App/Vexilon.vxo"),
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<options>\r\n"
            "  <projects>\r\n"
            "  </projects>\r\n"
            "</options>\r\n");

  fs::remove(App / "Vexilon.vxo");
  Installer.AddSamplesToRecentList = false;
  Installer.WriteSettingsFile();
  EXPECT_EQ(Get("App/Vexilon.vxo"),
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<options>\r\n"
            "</options>\r\n");
}

TEST_F(InstallRunTest, SettingsOnARemovableDriveLoseTheDriveAndTheLanguage) {
  fs::create_directories(App / "XML");
  Put("App/XML/Country.vxp", "");
  Installer.PersonalDirectory = (Dir / "Personal").u16string();
  Installer.AddSamplesToRecentList = true;
  Installer.DefaultLanguage = u"DEU";
  const char16_t drive = App.u16string()[0];
  Installer.DriveKindOf = [drive](std::u16string_view Path) {
    return Path.size() >= 2 && Path[0] == drive && Path[1] == u':' ? dkRemovable : dkOther;
  };
  Installer.WriteSettingsFile();
  EXPECT_FALSE(fs::exists(Dir / "Personal" / "Vexilon.vxo"));
  const std::string app = ToUtf8(App.u16string());
  ASSERT_EQ(app.substr(1, 1), ":");
  EXPECT_EQ(Get("App/Vexilon.vxo"),
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<options>\r\n"
            "  <projects>\r\n"
            "    <item>" +
                app.substr(2) +
                "\\XML\\Country.vxp</item>\r\n"
                "  </projects>\r\n"
                "</options>\r\n");
}

TEST_F(InstallRunTest, ExistingSettingsFileIsNeitherRewrittenNorRecorded) {
  Put("App/Vexilon.vxo", "<options/>");
  Installer.DefaultLanguage = u"DEU";
  Installer.AddSamplesToRecentList = true;
  Installer.WriteSettingsFile();
  EXPECT_EQ(Get("App/Vexilon.vxo"), "<options/>");
  EXPECT_EQ(Log(Installer), L{});
}

TEST_F(InstallRunTest, SettingsAreNotWrittenThroughALinkBelowTheDocumentsFolder) {
  const fs::path real = Dir / "Real";
  fs::create_directories(real);
  const fs::path documents = SpecialFolder(sfPersonal);
  ASSERT_FALSE(documents.empty());
  fs::create_directories(documents);
  const fs::path planted = documents / ("VexilonTest-" + Dir.filename().string());
  fs::remove_all(planted);
  test::TDirectoryLink link(planted.u16string(), real.u16string());
  ASSERT_TRUE(link.Made());
  Installer.PersonalDirectory = planted.u16string();
  EXPECT_THROW(Installer.WriteSettingsFile(), EInOutError);
  EXPECT_FALSE(fs::exists(real / "Vexilon.vxo"));
  EXPECT_EQ(Log(Installer), L{});

  // A personal directory of the user's own choosing elsewhere is taken as it is.
  test::TDirectoryLink chosen((Dir / "Chosen").u16string(), real.u16string());
  ASSERT_TRUE(chosen.Made());
  Installer.PersonalDirectory = (Dir / "Chosen").u16string();
  Installer.WriteSettingsFile();
  EXPECT_TRUE(fs::exists(real / "Vexilon.vxo"));
}

}  // namespace
}  // namespace vx
