// Whole install runs from a real payload, on the prefix's registry, file system, start menu
// and desktop: a fresh installation, a second one beside it, an upgrade, a package, an
// installation on a removable drive, and runs that are aborted or fail half-way.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "common/TempDirTest.h"
#include "engine/Installer.h"
#include "engine/LaSystemIntegration.h"
#include "localization/LaUtils.h"
#include "rtl/Exception.h"
#include "rtl/SysUtils.h"
#include "win/WinCom.h"
#include "win/WinRegistry.h"
#include "win/WinString.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using L = std::vector<std::u16string>;

constexpr char16_t kFolder[] = u"Vexilon Run Test";
constexpr char16_t kProductKey[] = u"\\Software\\Vexilon";
constexpr char16_t kDelphi7[] = u"SOFTWARE\\Borland\\Delphi\\7.0";

std::u16string Uninstall(const std::u16string& Name) {
  return std::u16string(kUninstallRoot) + u"\\" + Name;
}

using test::DeleteKey;
using test::KeyExists;
using test::ReadValue;
using test::WriteValue;

// A file's bytes, by its full path.
std::string Bytes(const std::u16string& Path) {
  std::ifstream in(fs::path(Path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The names of the files directly in Dir, sorted.
L FilesIn(const std::u16string& Dir) {
  L names;
  if (!fs::is_directory(fs::path(Dir))) return names;
  for (const auto& entry : fs::directory_iterator(fs::path(Dir)))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().u16string());
  std::sort(names.begin(), names.end());
  return names;
}

L Records(TLaInstaller& Installer) {
  return test::Records(Installer.UninstallLog());
}

class FullInstallTest : public test::TempDirTest {
 protected:
  FullInstallTest() : TempDirTest("vx-full-") {}
  void SetUp() override {
    TempDirTest::SetUp();
    Programs = SpecialFolder(sfPrograms);
    Desktop = SpecialFolder(sfDesktop);
    ASSERT_FALSE(Programs.empty());
    ASSERT_FALSE(Desktop.empty());
    for (const TLaIdeVersion& ide : kIdeVersions)
      ASSERT_FALSE(ide.IsInstalled()) << "the test prefix has an IDE: " << ToUtf8(ide.Key);
    HelpKeyExisted_ = KeyExists(HKEY_LOCAL_MACHINE, kWinHelpKey);
    Clear();
    if (!HelpKeyExisted_) WriteValue(HKEY_LOCAL_MACHINE, kWinHelpKey, u"VexilonTest", u"");
    fs::create_directories(Dir / "Personal");
  }
  void TearDown() override {
    Clear();
    if (!HelpKeyExisted_) DeleteKey(HKEY_LOCAL_MACHINE, kWinHelpKey);
    TempDirTest::TearDown();
  }
  // Everything a run leaves outside the scratch directory.
  void Clear() {
    std::vector<std::u16string> ides;
    for (const TLaIdeVersion& ide : kIdeVersions) ides.push_back(ide.Key);
    test::ClearInstallTraces({u"Vexilon 2008", u"Vexilon 2008 (2)", u"Vexilon 2008 (3)"}, ides,
                             Programs, kFolder, Desktop);
  }
  // The wizard's choices, with this test's start-menu folder.
  std::unique_ptr<TInstaller> Prepare(const std::u16string& InstallDir,
                                      const std::u16string& Personal) {
    return test::WizardInstaller(InstallDir, Personal, kFolder);
  }
  // The installation directory of the first installation.
  std::u16string App() const { return PathOf("Programs\\Vexilon 2008"); }
  std::u16string MenuDir(const std::u16string& Folder = kFolder) const {
    return IncludeBackslash(Programs) + Folder;
  }
  std::u16string Relative(TInstaller& Installer, const std::u16string& Path) {
    return Installer.UninstallLog().MakeRelative(Path);
  }
  // A fake Delphi 7 whose OpenHelp contents file is there.
  void AddDelphi7() {
    fs::create_directories(Dir / "D7" / "Help");
    Put("D7/Help/D7.ohc", ":INCLUDE d7.cnt\r\n");
    WriteValue(HKEY_LOCAL_MACHINE, kDelphi7, u"RootDir", PathOf("D7"));
    WriteValue(HKEY_CURRENT_USER, std::u16string(kDelphi7) + u"\\Library", u"Search Path",
               u"$(DELPHI)\\Lib");
  }
  std::unique_ptr<TInstaller> InstallFirst() {
    auto installer = Prepare(App(), PathOf("Personal"));
    installer->Install();
    return installer;
  }

  std::u16string Programs, Desktop;

 private:
  // Declared first: held before any key is cleared, released after the last one.
  test::TFixedKeysLock Lock_;
  test::Payload Module_{u"payload_install"};
  TComInit Com_;  // for reading the shortcuts back
  bool HelpKeyExisted_ = false;
};

TEST_F(FullInstallTest, FreshInstallation) {
  AddDelphi7();
  auto installer = Prepare(App(), PathOf("Personal"));
  L events;
  installer->OnComponent = [&](TObject*, TLaInstallComponent* Component) {
    events.push_back(u"component " + Component->ResourceName);
  };
  installer->OnStatus = [&](TObject*, const std::u16string& Text) {
    events.push_back(u"status " + Text);
  };
  int last = -1;
  bool rising = true;
  installer->OnProgress = [&](TObject*, int Percent, bool&) {
    rising = rising && Percent >= last;
    last = Percent;
  };
  installer->Install();

  // Components in the payload's order; the unselected pack is left out.
  EXPECT_EQ(events,
            (L{u"component APPLICATION", u"component COMMON", u"component LANGUAGEFILES",
               u"component NET", u"component README", u"component SPELLCHECK", u"component VCL",
               u"status Configuring system", u"status Configuring system"}));
  // 801 units: one, and 100 for the uninstaller and each of the seven components.
  EXPECT_TRUE(rising);
  EXPECT_EQ(last, 80000 / 801);

  const std::u16string app = App();
  EXPECT_EQ(FilesIn(app), (L{u"Readme.html", u"ReadmeBeta.html", u"SpellFRA.lex", u"SpellGER.lex",
                             u"Vexilon.CHT", u"Vexilon.DEU", u"Vexilon.chm", u"Vexilon.exe",
                             u"VxTmEditor.exe", u"VxUninstall.dat", u"VxUninstall.exe"}));
  EXPECT_EQ(Get("Programs/Vexilon 2008/Help/Nested.txt"), "from the nested archive");
  EXPECT_EQ(FilesIn(app + u"\\Data"), L{});  // the nested archive is gone
  EXPECT_FALSE(fs::exists(fs::path(app + u"\\Xml")));
  std::array<uint16_t, 4> version{};
  ASSERT_TRUE(GetFileVersion(app + u"\\Vexilon.exe", version));
  EXPECT_EQ(version, (std::array<uint16_t, 4>{3, 1, 4, 1592}));

  // Start menu: the manual is not in the payload, so it has no shortcut.
  const std::u16string menu = MenuDir();
  EXPECT_EQ(FilesIn(menu), (L{u"Beta ReadMe.lnk", u"ReadMe.lnk", u"Translation Memory Editor.lnk",
                              u"Uninstall.lnk", u"Vexilon 2008.lnk", u"Vexilon Help.lnk"}));
  const struct {
    const char16_t* Link;
    const char16_t* Target;
  } links[] = {{u"Vexilon 2008.lnk", u"Vexilon.exe"},
               {u"Vexilon Help.lnk", u"Vexilon.chm"},
               {u"Translation Memory Editor.lnk", u"VxTmEditor.exe"},
               {u"Uninstall.lnk", u"VxUninstall.exe"},
               {u"Beta ReadMe.lnk", u"ReadmeBeta.html"},
               {u"ReadMe.lnk", u"Readme.html"}};
  for (const auto& link : links) {
    const test::TLinkData data = test::ReadLink(fs::path(menu + u"\\" + link.Link));
    EXPECT_EQ(data.Path, app + u"\\" + link.Target) << ToUtf8(link.Link);
    EXPECT_EQ(data.WorkingDirectory, app) << ToUtf8(link.Link);
  }
  const std::u16string desktopLink = IncludeBackslash(Desktop) + u"Vexilon.lnk";
  EXPECT_EQ(test::ReadLink(fs::path(desktopLink)).Path, app + u"\\Vexilon.exe");

  const std::string settings = Get("Personal/Vexilon.vxo");
  EXPECT_EQ(settings,
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<options>\r\n"
            "  <languages ui=\"de\"/>\r\n"
            "  <projects>\r\n"
            "    <item>" +
                ToUtf8(app) +
                "\\NET\\WinForms\\CSharp\\Converter\\Project\\Converter.vxp</item>\r\n"
                "  </projects>\r\n"
                "</options>\r\n");

  const std::u16string setup = u"\\Software\\Vexilon\\Setup1";
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, setup, u"Version"), u"2");
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, setup, u"InstallDir"), app);
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, setup, u"PersonalDir"), PathOf("Personal"));
  const std::u16string entry = Uninstall(u"Vexilon 2008");
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, entry, u"DisplayName"), u"Vexilon 2008");
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, entry, u"UninstallString"),
            u"\"" + app + u"\\VxUninstall.exe\"");
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, entry, u"InstallFolder"), kFolder);
  for (int i = 0; i < TLaFileAssociations::Count; ++i) {
    const std::u16string fileClass = TLaFileAssociations::FileClass(i);
    EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, TLaFileAssociations::Items(i).Extension, u""),
              fileClass);
    EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, fileClass + u"\\Shell\\Open\\Command", u""),
              u"\"" + app + u"\\Vexilon.exe\" \"%1\"");
  }
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kWinHelpKey, u"VxVcl.hlp"), app + u"\\VCL\\");
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kWinHelpKey, u"VxVcl.cnt"), app + u"\\VCL\\");
  EXPECT_EQ(Get("D7/Help/D7.ohc"), ":INCLUDE d7.cnt\r\n:INCLUDE VxVcl.cnt");
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, std::u16string(kDelphi7) + u"\\Library", u"Search Path"),
            u"$(DELPHI)\\Lib;" + app + u"\\VCL");

  const auto link = [&](const std::u16string& Path) {
    return u"file;" + Relative(*installer, Path);
  };
  L expected{u"file;Vexilon.exe;T",
             u"file;Vexilon.chm;T",
             u"file;VxTmEditor.exe;T",
             u"file;ReadmeBeta.html;T",
             u"dir;Data",
             u"dir;Help",
             u"file;Help\\Nested.txt;T",
             u"dir;Common",
             u"file;Common\\Shared.txt;T",
             u"file;Vexilon.DEU;T",
             u"file;Vexilon.CHT;T",
             u"dir;Net",
             u"dir;Net\\WinForms",
             u"dir;Net\\WinForms\\CSharp",
             u"dir;Net\\WinForms\\CSharp\\Converter",
             u"dir;Net\\WinForms\\CSharp\\Converter\\Project",
             u"file;Net\\WinForms\\CSharp\\Converter\\Project\\Converter.vxp;T",
             u"file;Net\\readme.txt;T",
             u"file;Readme.html;T",
             u"file;SpellGER.lex;T",
             u"file;SpellFRA.lex;T",
             u"dir;Vcl",
             u"file;Vcl\\VxVcl.hlp;T",
             u"file;Vcl\\VxVcl.cnt;T",
             u"dir;Vcl\\Source",
             u"file;Vcl\\Source\\VxVcl.pas;T",
             u"dir;" + Relative(*installer, menu)};
  for (const auto& l : links) expected.push_back(link(menu + u"\\" + l.Link));
  expected.push_back(link(desktopLink));
  expected.push_back(u"file;..\\..\\Personal\\Vexilon.vxo;T");
  const std::u16string setupPath = u"Software\\Vexilon\\Setup1;";
  for (const std::u16string& line :
       L{u"regkey;HKEY_LOCAL_MACHINE;\\Software\\Vexilon",
         u"regkey;HKEY_LOCAL_MACHINE;\\Software\\Vexilon\\Setup1",
         u"regvalue;HKEY_LOCAL_MACHINE;" + setupPath + u"Version;",
         u"regvalue;HKEY_LOCAL_MACHINE;" + setupPath + u"InstallDir;",
         u"regvalue;HKEY_LOCAL_MACHINE;" + setupPath + u"PersonalDir;"})
    expected.push_back(line);
  const L records = Records(*installer);
  ASSERT_GE(records.size(), expected.size());
  EXPECT_EQ(L(records.begin(), records.begin() + static_cast<ptrdiff_t>(expected.size())),
            expected);
  // Then the file types (their records are the integration's own tests'), Windows Help and
  // the new line of the IDE's contents file.
  const L tail{u"regvalue;HKEY_LOCAL_MACHINE;SOFTWARE\\Microsoft\\Windows\\Help;VxVcl.hlp;",
               u"regvalue;HKEY_LOCAL_MACHINE;SOFTWARE\\Microsoft\\Windows\\Help;VxVcl.cnt;",
               u"line;" + PathOf("D7\\Help\\D7.ohc") + u";:INCLUDE VxVcl.cnt"};
  ASSERT_GE(records.size(), expected.size() + tail.size());
  EXPECT_EQ(L(records.end() - static_cast<ptrdiff_t>(tail.size()), records.end()), tail);
  for (size_t i = expected.size(); i < records.size() - tail.size(); ++i)
    EXPECT_TRUE(records[i].rfind(u"regkey;HKEY_CLASSES_ROOT;", 0) == 0 ||
                records[i].rfind(u"regvalue;HKEY_CLASSES_ROOT;", 0) == 0)
        << ToUtf8(records[i]);

  // The log on disk holds the same records, byte for byte.
  std::string bytes = "\xEF\xBB\xBF";
  const TStringList& lines = installer->UninstallLog().Lines();
  for (int i = 0; i < lines.Count(); ++i) bytes += ToUtf8(lines.Strings(i)) + "\r\n";
  EXPECT_EQ(Get("Programs/Vexilon 2008/VxUninstall.dat"), bytes);
}

TEST_F(FullInstallTest, SecondFreshInstallationBesideTheFirst) {
  InstallFirst();
  const std::u16string first = App();

  auto installer = std::make_unique<TInstaller>();
  ASSERT_EQ(installer->InstallAction, 0);  // the first one is found
  EXPECT_EQ(installer->ExistingDirectory, first);
  installer->InstallAction = 2;
  TModePageState state;
  state.InstallDirectory = first;
  installer->LeaveModePage(state);
  const std::u16string second = state.InstallDirectory;
  EXPECT_EQ(second, first + u" (2)");
  EXPECT_EQ(installer->ProductKey, u"Vexilon 2008 (2)");
  // The wizard's choices for the second one: its own personal directory (made by the run)
  // and a program folder one level deeper (both levels made).
  const std::u16string productKey = installer->ProductKey;
  installer = Prepare(second, PathOf("Personal (2)"));
  installer->ProductKey = productKey;
  installer->ProgramFolder = std::u16string(kFolder) + u"\\Second";
  installer->InstallAction = 2;
  installer->Install();

  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, u"\\Software\\Vexilon\\Setup2", u"InstallDir"), second);
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, Uninstall(u"Vexilon 2008 (2)"), u"UninstallString"),
            u"\"" + second + u"\\VxUninstall.exe\"");
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, Uninstall(u"Vexilon 2008 (2)"), u"DisplayName"),
            u"Vexilon 2008 (2)");
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, Uninstall(u"Vexilon 2008"), u"UninstallString"),
            u"\"" + first + u"\\VxUninstall.exe\"");
  // The desktop link of the first stays; the second gets one of its own.
  EXPECT_EQ(test::ReadLink(fs::path(IncludeBackslash(Desktop) + u"Vexilon.lnk")).Path,
            first + u"\\Vexilon.exe");
  const std::u16string secondLink = IncludeBackslash(Desktop) + u"Vexilon (2).lnk";
  EXPECT_EQ(test::ReadLink(fs::path(secondLink)).Path, second + u"\\Vexilon.exe");
  const std::u16string menu = MenuDir(std::u16string(kFolder) + u"\\Second");
  EXPECT_EQ(test::ReadLink(fs::path(menu + u"\\Vexilon 2008.lnk")).Path, second + u"\\Vexilon.exe");
  EXPECT_TRUE(fs::exists(fs::path(PathOf("Personal (2)/Vexilon.vxo"))));

  // Only what the second run made is in its log: the folder the first made is not.
  const L records = Records(*installer);
  const auto has = [&](const std::u16string& Line) {
    return std::find(records.begin(), records.end(), Line) != records.end();
  };
  EXPECT_FALSE(has(u"dir;" + Relative(*installer, MenuDir())));
  EXPECT_TRUE(has(u"dir;" + Relative(*installer, menu)));
  EXPECT_TRUE(has(u"file;" + Relative(*installer, secondLink)));
  EXPECT_TRUE(has(u"dir;..\\..\\Personal (2)"));
  EXPECT_TRUE(has(u"file;..\\..\\Personal (2)\\Vexilon.vxo;T"));
  EXPECT_FALSE(has(u"regkey;HKEY_LOCAL_MACHINE;\\Software\\Vexilon"));  // it was there
  EXPECT_TRUE(has(u"regkey;HKEY_LOCAL_MACHINE;\\Software\\Vexilon\\Setup2"));
}

TEST_F(FullInstallTest, UpgradeAndModifyKeepTheEarlierLog) {
  L previous = Records(*InstallFirst());
  const std::u16string app = App();
  // The user's own settings since then.
  Put("Personal/Vexilon.vxo", "<options/>");

  for (const uint8_t action : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(action);
    auto installer = std::make_unique<TInstaller>();
    ASSERT_EQ(installer->ExistingDirectory, app);
    EXPECT_EQ(installer->ProgramFolder, kFolder);
    EXPECT_EQ(installer->ExistingVersion, (std::array<int32_t, 3>{3, 1, 4}));
    EXPECT_GE(installer->IndexOfInstalledDictionary(u"de"), 0);
    EXPECT_GE(installer->IndexOfInstalledLanguage(u"zh.tra"), 0);
    installer->InstallAction = action;
    TModePageState state;
    installer->LeaveModePage(state);
    ASSERT_EQ(state.InstallDirectory, app);
    EXPECT_EQ(state.ProgramFolder, kFolder);
    EXPECT_EQ(installer->ProductKey, u"Vexilon 2008");
    // The packs installed so far are selected again, and only those.
    EXPECT_TRUE(installer->FindComponent(u"NET")->Selected);
    EXPECT_TRUE(installer->FindComponent(u"VCL")->Selected);
    EXPECT_EQ(installer->FindComponent(u"XML")->Selected, action == 1);

    installer->SetInstallDirectory(state.InstallDirectory);
    installer->PersonalDirectory = PathOf("Personal");
    installer->ProgramFolder = state.ProgramFolder;
    installer->CreateDesktopIcon = true;
    installer->AddSamplesToRecentList = true;
    installer->FindComponent(u"XML")->Selected = true;  // the upgrade adds a pack
    installer->DefaultLanguage = u"fr";
    installer->VistaOrLater = [] { return true; };
    installer->Install();

    // The earlier records come first and are not repeated; only what is new follows.
    const L records = Records(*installer);
    ASSERT_GT(records.size(), previous.size());
    EXPECT_EQ(L(records.begin(), records.begin() + static_cast<ptrdiff_t>(previous.size())),
              previous);
    const L added(records.begin() + static_cast<ptrdiff_t>(previous.size()), records.end());
    const std::u16string setup = u"\\Software\\Vexilon\\Setup" + IntToStr(action + 2);
    const std::u16string setupPath = setup.substr(1) + u";";
    L expected;
    if (action == 0) expected = {u"dir;Xml", u"file;Xml\\Country.vxp;T"};
    for (const std::u16string& line :
         L{u"regkey;HKEY_LOCAL_MACHINE;" + setup,
           u"regvalue;HKEY_LOCAL_MACHINE;" + setupPath + u"Version;",
           u"regvalue;HKEY_LOCAL_MACHINE;" + setupPath + u"InstallDir;",
           u"regvalue;HKEY_LOCAL_MACHINE;" + setupPath + u"PersonalDir;"})
      expected.push_back(line);
    EXPECT_EQ(added, expected);
    previous = records;

    // No second desktop link, the user's settings untouched, no second uninstall entry.
    EXPECT_FALSE(fs::exists(fs::path(IncludeBackslash(Desktop) + u"Vexilon (2).lnk")));
    EXPECT_EQ(Get("Personal/Vexilon.vxo"), "<options/>");
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, setup, u"InstallDir"), app);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Uninstall(u"Vexilon 2008 (2)")));
  }
}

TEST_F(FullInstallTest, AbortDuringExtractionSavesTheLogAndSkipsTheRest) {
  auto installer = Prepare(App(), PathOf("Personal"));
  // The user cancels while the sample pack NET is being extracted.
  installer->OnProgress = [&](TObject*, int, bool& Abort) {
    if (installer->CurrentArchive == u"NET") Abort = true;
  };
  installer->Install();
  EXPECT_TRUE(installer->Aborted);

  const L records = Records(*installer);
  ASSERT_FALSE(records.empty());
  // Everything up to the aborted archive, nothing after it.
  const auto has = [&](const std::u16string& Line) {
    return std::find(records.begin(), records.end(), Line) != records.end();
  };
  EXPECT_TRUE(has(u"file;Vexilon.DEU;T"));
  EXPECT_FALSE(has(u"file;Readme.html;T"));
  EXPECT_FALSE(has(u"file;SpellGER.lex;T"));
  EXPECT_FALSE(fs::exists(fs::path(App() + u"\\Readme.html")));
  std::string bytes = "\xEF\xBB\xBF";
  const TStringList& lines = installer->UninstallLog().Lines();
  for (int i = 0; i < lines.Count(); ++i) bytes += ToUtf8(lines.Strings(i)) + "\r\n";
  EXPECT_EQ(Get("Programs/Vexilon 2008/VxUninstall.dat"), bytes);
  // No shortcuts, settings or registry entries.
  EXPECT_FALSE(fs::exists(fs::path(MenuDir())));
  EXPECT_FALSE(fs::exists(fs::path(IncludeBackslash(Desktop) + u"Vexilon.lnk")));
  EXPECT_FALSE(fs::exists(fs::path(PathOf("Personal/Vexilon.vxo"))));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProductKey));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Uninstall(u"Vexilon 2008")));
}

// Cancelled at the first report, before the uninstaller is written: it is written all the
// same, and nothing else, so that what the run made (its log, the personal folder) can be
// removed by the uninstaller beside the log.
TEST_F(FullInstallTest, AbortAtTheFirstReportStillWritesTheUninstaller) {
  auto installer = Prepare(App(), PathOf("Personal"));
  installer->OnProgress = [](TObject*, int, bool& Abort) { Abort = true; };
  installer->Install();
  EXPECT_TRUE(installer->Aborted);
  EXPECT_TRUE(fs::exists(fs::path(App() + u"\\VxUninstall.exe")));
  EXPECT_TRUE(fs::exists(fs::path(App() + u"\\VxUninstall.dat")));
  EXPECT_FALSE(fs::exists(fs::path(App() + u"\\Vexilon.exe")));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Uninstall(u"Vexilon 2008")));
}

TEST_F(FullInstallTest, FailureHalfWaySavesTheLogAndRaises) {
  // A file where the NET pack needs its directory: extraction cannot go on.
  fs::create_directories(fs::path(App()));
  Put("Programs/Vexilon 2008/Net", "in the way");
  auto installer = Prepare(App(), PathOf("Personal"));
  std::u16string message;
  try {
    installer->Install();
  } catch (const EInOutError& e) {
    message = e.Message();
  }
  // The user reads which folder and why, in the system's words, not an error number.
  EXPECT_EQ(message.rfind(u"Cannot create the folder \"" + App() + u"\\Net\": ", 0), 0u)
      << ToUtf8(message);
  EXPECT_EQ(message.find(u"error 183"), std::u16string::npos) << ToUtf8(message);
  EXPECT_GT(message.size(), App().size() + 32) << ToUtf8(message);

  // The log on disk holds what was made before the failure.
  const std::string log = Get("Programs/Vexilon 2008/VxUninstall.dat");
  EXPECT_NE(log.find("file;Vexilon.DEU;"), std::string::npos) << log;
  EXPECT_EQ(log.find("Net\\"), std::string::npos) << log;
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProductKey));
  EXPECT_FALSE(fs::exists(fs::path(MenuDir())));
}

TEST_F(FullInstallTest, SamplesInThePersonalFolderLeaveTheIdesAlone) {
  AddDelphi7();
  auto installer = Prepare(App(), PathOf("Personal"));
  installer->SamplesToPersonalDirectory = true;
  // The packs go to the documents folder below the program folder; that is where the
  // read-me link points only when the personal directory is that folder.
  const std::u16string documents = IncludeBackslash(SpecialFolder(sfPersonal)) + kFolder;
  installer->PersonalDirectory = documents;
  struct Cleanup {
    std::u16string Dir;
    ~Cleanup() { test::RemoveTree(Dir); }
  } cleanup{documents};
  installer->Install();

  EXPECT_TRUE(fs::exists(fs::path(documents + u"\\Vcl\\VxVcl.hlp")));
  EXPECT_TRUE(fs::exists(fs::path(documents + u"\\Vexilon.vxo")));
  EXPECT_EQ(test::ReadLink(fs::path(MenuDir() + u"\\ReadMe.lnk")).Path,
            documents + u"\\Readme.html");
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kWinHelpKey, u"VxVcl.hlp"), u"<no value>");
  EXPECT_EQ(Get("D7/Help/D7.ohc"), ":INCLUDE d7.cnt\r\n");
}

TEST_F(FullInstallTest, InstallationOnARemovableDrive) {
  ASSERT_EQ(DriveKind(u"R:"), dkRemovable)
      << "the test prefix has a floppy drive R: (tools/wine-run --init)";
  const std::u16string app = u"R:\\Vexilon Full Install Test";
  struct Cleanup {
    std::u16string Dir;
    ~Cleanup() { test::RemoveTree(Dir); }
  } cleanup{app};
  test::RemoveTree(app);
  auto installer = Prepare(app, PathOf("Personal"));
  installer->FindComponent(u"XML")->Selected = true;
  installer->Install();

  // The settings travel with the medium: beside the program, no language, the projects
  // without the drive letter.
  EXPECT_FALSE(fs::exists(fs::path(PathOf("Personal/Vexilon.vxo"))));
  EXPECT_EQ(Bytes(app + u"\\Vexilon.vxo"),
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<options>\r\n"
            "  <projects>\r\n"
            "    <item>\\Vexilon Full Install Test\\NET\\WinForms\\CSharp\\Converter\\"
            "Project\\Converter.vxp</item>\r\n"
            "    <item>\\Vexilon Full Install Test\\XML\\Country.vxp</item>\r\n"
            "  </projects>\r\n"
            "</options>\r\n");
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, u"\\Software\\Vexilon\\Setup1", u"InstallDir"), app);
  EXPECT_EQ(Bytes(app + u"\\VxUninstall.dat").substr(0, 19),
            "\xEF\xBB\xBF"
            "file;Vexilon.exe");
}

// ---------------------------------------------------------------------------------------
// A translator package setup

TEST_F(FullInstallTest, PackageInstallationOpensItsProject) {
  test::Payload package{u"payload_package_install"};
  struct TCase {
    const char16_t* Password;  // answered to the request; nullptr: cancelled
    const char16_t* Project;   // PackageFile's file, below the package's folder
    bool SecondWritten;
  };
  const TCase cases[] = {
      {u"secret", u"Second.vxp", true},
      {nullptr, u"First.vxp", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Password ? "password" : "cancelled");
    Clear();
    test::RemoveTree(App());
    auto installer = std::make_unique<TInstaller>();
    ASSERT_TRUE(installer->PackageMode);
    EXPECT_EQ(installer->PackageName, u"Demo Package");
    installer->SetInstallDirectory(App());
    installer->PersonalDirectory = PathOf("Personal");
    installer->ProgramFolder = kFolder;
    installer->OnPasswordRequest = [&](std::u16string& Password) {
      if (!c.Password) return false;
      Password = c.Password;
      return true;
    };
    installer->Install();

    const std::u16string folder = App() + u"\\Demo Package";
    EXPECT_EQ(installer->PackageFile, folder + u"\\" + c.Project);
    EXPECT_EQ(fs::exists(fs::path(folder + u"\\Second.vxp")), c.SecondWritten);
    const L records = Records(*installer);
    EXPECT_EQ(std::find(records.begin(), records.end(), u"file;Demo Package\\Second.vxp;T") !=
                  records.end(),
              c.SecondWritten);
    EXPECT_NE(std::find(records.begin(), records.end(), u"file;Demo Package\\First.vxp;T"),
              records.end());
    // Only the uninstaller is there to link to in the start menu.
    EXPECT_EQ(FilesIn(MenuDir()), L{u"Uninstall.lnk"});
  }
}

}  // namespace
}  // namespace vx
