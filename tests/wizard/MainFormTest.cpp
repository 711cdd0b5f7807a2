// The main window's flow over real windows: which page follows which for a normal and a
// package setup and for every action on an existing installation, what reaches the
// installer, the texts that follow the mode and the language, the run with its abort and
// failure, and the finish actions.
#include <windows.h>
// After <windows.h>, whose types it uses.
#include <shlobj.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "MainFormTestUtil.h"
#include "engine/LaSystemIntegration.h"
#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "ui/controls/Image.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/PageControl.h"
#include "update/UpdateCheck.h"
#include "win/WinRegistry.h"

namespace vx {

namespace {

namespace fs = std::filesystem;
using Pages = std::vector<int>;

constexpr char16_t kFolder[] = u"Vexilon Main Form Test";

using test::DeleteKey;

// A string value below HKEY_LOCAL_MACHINE.
std::u16string ReadValue(const std::u16string& Key, const std::u16string& Name) {
  return test::ReadValue(HKEY_LOCAL_MACHINE, Key, Name);
}

class MainFlowTest : public test::MainFormTest {
 protected:
  explicit MainFlowTest(const std::u16string& Payload = u"payload_install")
      : MainFormTest(Payload) {}
  void SetUp() override {
    MainFormTest::SetUp();
    // Before Vista: no personal folder, so everything goes below the scratch directory.
    Vista = false;
    Target = PathOf("App");
    Clear();
  }
  void TearDown() override {
    Form.reset();
    Clear();
    MainFormTest::TearDown();
  }
  // What a run leaves outside the scratch directory.
  void Clear() {
    DeleteKey(HKEY_LOCAL_MACHINE, u"\\Software\\Vexilon");
    for (const char16_t* name : {u"Vexilon 2008", u"Vexilon 2008 (2)"})
      DeleteKey(HKEY_LOCAL_MACHINE, std::u16string(kUninstallRoot) + u"\\" + name);
    for (int i = 0; i < TLaFileAssociations::Count; ++i) {
      DeleteKey(HKEY_CLASSES_ROOT, TLaFileAssociations::Items(i).Extension);
      DeleteKey(HKEY_CLASSES_ROOT, TLaFileAssociations::FileClass(i));
    }
    test::RemoveTree(IncludeBackslash(SpecialFolder(sfPrograms)) + kFolder);
  }
  // An installation the setup finds: its uninstall entry, directory, program and one pack.
  void AddExistingInstallation() {
    fs::create_directories(Dir / "Old" / "Net");
    Put("Old/Vexilon.exe", "MZ");
    Put("Old/SpellFRA.lex", "");
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey(std::u16string(kUninstallRoot) + u"\\Vexilon 2008", true));
    registry.WriteString(u"UninstallString", u"\"" + PathOf("Old") + u"\\VxUninstall.exe\"");
    registry.WriteString(u"InstallFolder", kFolder);
  }
  // Walks the wizard with Next until it stops moving or closes; the pages seen, in order.
  Pages Walk(test::TMainFormProbe& F) {
    Pages seen{F.Page()};
    for (int i = 0; i < 20 && F->Visible() && F.Page() != pgFinish; ++i) {
      if (F.Page() == pgDestination) {
        F.Control<TEdit>(u"InstallDirectoryEdit")->SetText(Target);
      }
      if (F.Page() == pgFolder) F.Control<TEdit>(u"ProgramFolderEdit")->SetText(kFolder);
      F.Control<TCheckBox>(u"CreateIconCheck")->SetChecked(false);
      const int before = F.Page();
      F.Next();
      if (F.Page() == before) break;
      seen.push_back(F.Page());
    }
    return seen;
  }

  std::u16string Target;
};

TEST_F(MainFlowTest, NormalSetupWithoutAnExistingInstallation) {
  test::TMainFormProbe& form = MakeForm();
  EXPECT_EQ(form.Page(), pgStart);
  EXPECT_EQ(form->Text(), u"Vexilon 2008 Setup - Language");
  // The licence page asks Yes or No.
  form.Next();
  form.Next();
  ASSERT_EQ(form.Page(), pgLicense);
  EXPECT_EQ(form->Text(), u"Vexilon 2008 Setup - Software License Agreement");
  EXPECT_EQ(form->NextButton()->Text(), u"&Yes");
  EXPECT_EQ(form->CancelButton()->Text(), u"&No");
  EXPECT_NE(form.Control<TMemo>(u"LicenseMemo")->Lines()->Text().find(u"Vexilon licence"),
            std::u16string::npos);

  const Pages seen = Walk(form);
  EXPECT_EQ(seen, (Pages{pgLicense, pgSamples, pgDictionary, pgLanguages, pgDestination, pgFolder,
                         pgFinish}));
  // Installed as chosen; the finish page cannot go back or cancel.
  EXPECT_TRUE(FileExists(PathOf("App\\VxUninstall.exe")));
  EXPECT_EQ(ReadValue(u"\\Software\\Vexilon\\Setup1", u"InstallDir"), PathOf("App"));
  EXPECT_EQ(ReadValue(std::u16string(kUninstallRoot) + u"\\Vexilon 2008", u"InstallFolder"),
            kFolder);
  EXPECT_FALSE(form->BackButton()->Enabled());
  EXPECT_FALSE(form->CancelButton()->Enabled());
  EXPECT_EQ(form->NextButton()->Text(), u"&Finish");
  EXPECT_EQ(form.Control<TLabel>(u"ProgressBarLabel")->Text(), u"Configuring system");
}

TEST_F(MainFlowTest, ExistingInstallationRoutes) {
  struct TCase {
    int Action;
    Pages Route;  // from the licence page on
  };
  const TCase cases[] = {
      {0, {pgLicense, pgFinish}},
      {1, {pgLicense, pgSamples, pgDictionary, pgLanguages, pgDestination, pgFolder, pgFinish}},
      {2, {pgLicense, pgSamples, pgDictionary, pgLanguages, pgDestination, pgFolder, pgFinish}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Action);
    Clear();
    test::RemoveTree(PathOf("Old"));
    test::RemoveTree(PathOf("App"));
    AddExistingInstallation();
    test::TMainFormProbe& form = MakeForm();
    form.Next();
    form.Next();
    ASSERT_EQ(form.Page(), pgExisting);
    form.Control<TRadioGroup>(u"ExistingGroup")->SetItemIndex(c.Action);
    form.Next();
    ASSERT_EQ(form.Page(), pgLicense);
    // Upgrade and modify take the existing directory; a fresh installation a free name of
    // the one entered (the default).
    const std::u16string entered = form.Control<TEdit>(u"InstallDirectoryEdit")->Text();
    EXPECT_EQ(entered, c.Action == 2 ? TInstaller::UniqueDirectoryName(
                                           IncludeBackslash(GetSpecialFolder(CSIDL_PROGRAM_FILES)) +
                                           u"Vexilon 2008")
                                     : PathOf("Old"));
    EXPECT_EQ(form->Installer()->ProductKey, c.Action == 2 ? u"Vexilon 2008 (2)" : u"Vexilon 2008");
    if (c.Action != 2) Target = PathOf("Old");
    EXPECT_EQ(Walk(form), c.Route);
    EXPECT_EQ(form->Installer()->InstallAction, c.Action);
    EXPECT_TRUE(FileExists(IncludeBackslash(Target) + u"VxUninstall.exe"));
    Form.reset();
  }
}

// An installation that recorded no program folder: the upgrade, which never shows the folder
// page, puts the shortcuts into the default folder, never into the Programs menu itself.
TEST_F(MainFlowTest, AnUpgradeWithoutARecordedFolderUsesTheDefaultOne) {
  AddExistingInstallation();
  {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey(std::u16string(kUninstallRoot) + u"\\Vexilon 2008", false));
    registry.DeleteValue(u"InstallFolder");
  }
  const std::u16string programs = SpecialFolder(sfPrograms);
  struct Cleanup {
    std::u16string Folder;
    ~Cleanup() { test::RemoveTree(Folder); }
  } cleanup{IncludeBackslash(programs) + u"Old"};
  // The Programs menu's own entries, before: nothing may be added there.
  const auto entries = [&programs] {
    std::set<fs::path> found;
    for (const auto& entry : fs::directory_iterator(fs::path(programs)))
      found.insert(entry.path());
    return found;
  };
  std::set<fs::path> before = entries();
  before.insert(fs::path(IncludeBackslash(programs) + u"Old"));
  test::TMainFormProbe& form = MakeForm();
  form.Next();
  form.Next();
  ASSERT_EQ(form.Page(), pgExisting);
  form.Control<TRadioGroup>(u"ExistingGroup")->SetItemIndex(0);
  Target = PathOf("Old");
  EXPECT_EQ(Walk(form), (Pages{pgExisting, pgLicense, pgFinish}));
  EXPECT_EQ(ReadValue(std::u16string(kUninstallRoot) + u"\\Vexilon 2008", u"InstallFolder"),
            u"Old");
  EXPECT_TRUE(FileExists(IncludeBackslash(programs) + u"Old\\Vexilon 2008.lnk"));
  EXPECT_EQ(entries(), before);
}

// Changing an installation keeps it where it is: another folder would leave the old one with
// its files and uninstaller but without its entry in the list of installed programs.
TEST_F(MainFlowTest, AChangedInstallationStaysInItsFolder) {
  AddExistingInstallation();
  test::TMainFormProbe& form = MakeForm();
  form.Next();
  form.Next();
  ASSERT_EQ(form.Page(), pgExisting);
  form.Control<TRadioGroup>(u"ExistingGroup")->SetItemIndex(1);
  for (int i = 0; i < 8 && form.Page() != pgDestination; ++i) form.Next();
  ASSERT_EQ(form.Page(), pgDestination);
  form.Control<TEdit>(u"InstallDirectoryEdit")->Change(PathOf("Elsewhere"));
  form.Next();
  EXPECT_EQ(form.Page(), pgDestination);
  ASSERT_EQ(form.Messages.size(), 1u);
  EXPECT_EQ(form.Messages[0].Text,
            u"A change of the installation in \"" + PathOf("Old") +
                u"\" stays in that folder. To install Vexilon into another folder, go back and "
                u"choose a new installation.");
  // The same folder written another way is the same folder.
  form.Control<TEdit>(u"InstallDirectoryEdit")->Change(PathOf("Old") + u"\\");
  form.Next();
  EXPECT_EQ(form.Page(), pgFolder);
  EXPECT_EQ(form.Messages.size(), 1u);
}

// Escape during the run stops it. The Cancel button holds the focus while the run goes on
// (Next, which had it, is disabled); a press while no window has the focus arrives as
// WM_SYSKEYDOWN at the active window, and stops the run as well.
TEST_F(MainFlowTest, EscapeDuringTheRunClosesWithoutFinishing) {
  for (const bool withFocus : {true, false}) {
    SCOPED_TRACE(withFocus ? "Escape at the focused control" : "Escape with no focus");
    test::RemoveTree(PathOf("App"));
    test::TMainFormProbe& form = MakeForm();
    for (int i = 0; i < 8 && form.Page() != pgFolder; ++i) {
      if (form.Page() == pgDestination)
        form.Control<TEdit>(u"InstallDirectoryEdit")->SetText(PathOf("App"));
      form.Next();
    }
    ASSERT_EQ(form.Page(), pgFolder);
    form.Control<TEdit>(u"ProgramFolderEdit")->SetText(kFolder);
    form.Control<TCheckBox>(u"CreateIconCheck")->SetChecked(false);
    // When the first component starts, the user presses Escape; the key goes where the
    // system would send it.
    HWND focusInRun = nullptr;
    bool pressed = false;
    form->Installer()->OnComponent = [&](TObject*, TLaInstallComponent*) {
      if (pressed) return;
      pressed = true;
      focusInRun = GetFocus();
      if (!withFocus) SetFocus(nullptr);
      if (HWND focus = GetFocus()) {
        PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageW(focus, WM_KEYUP, VK_ESCAPE, 0xC0000001);
      } else {
        PostMessageW(GetActiveWindow(), WM_SYSKEYDOWN, VK_ESCAPE, 1);
        PostMessageW(GetActiveWindow(), WM_SYSKEYUP, VK_ESCAPE, 0xC0000001);
      }
    };
    form.Next();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(focusInRun, test::WindowOf(*form->CancelButton()));
    EXPECT_TRUE(form->Installer()->Aborted);
    EXPECT_FALSE(form->Visible());
    // Nothing to click on the way out of a stopped run.
    EXPECT_FALSE(form->BackButton()->Enabled());
    EXPECT_FALSE(form->NextButton()->Enabled());
    EXPECT_NE(form.Page(), pgFinish);
    EXPECT_EQ(form.ExitAsked, 0);
    EXPECT_TRUE(form.Started.empty());
    // The log of what was made is there for the uninstaller; the registry part never ran.
    EXPECT_TRUE(FileExists(PathOf("App\\VxUninstall.dat")));
    EXPECT_EQ(ReadValue(u"\\Software\\Vexilon\\Setup1", u"InstallDir"), u"<no key>");
  }
}

// Every failure of the run, whatever was thrown, shows its error and closes the setup: never
// the finish page, which would start a half-installed tool. The log of what was made stays.
TEST_F(MainFlowTest, FailedRunIsReportedAndCloses) {
  struct Case {
    const char* Name;
    std::function<void(test::TMainFormProbe&)> Break;
    std::u16string Message;  // what the box says after "Vexilon setup failed: "
  };
  const auto throwing = [](auto Make) {
    return [Make](test::TMainFormProbe& Form) {
      Form->Installer()->OnStatus = [Make](TObject*, const std::u16string&) { throw Make(); };
    };
  };
  const Case cases[] = {
      // A file where a sample pack's folder must go: the extraction cannot go on.
      {"the setup's own error",
       [this](test::TMainFormProbe&) {
         fs::create_directories(Dir / "App");
         Put("App/Net", "in the way");
       },
       u""},
      {"out of memory", throwing([] { return std::bad_alloc(); }),
       u"There is not enough memory to go on."},
      {"a library's error",
       throwing([] { return std::system_error(std::make_error_code(std::errc::io_error)); }),
       u""},
      {"something else", throwing([] { return 42; }), u"An unexpected error occurred."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    test::RemoveTree(PathOf("App"));
    test::TMainFormProbe& form = MakeForm();
    c.Break(form);
    const Pages seen = Walk(form);
    EXPECT_EQ(seen.back(), pgInstall);
    ASSERT_EQ(form.Messages.size(), 1u);
    EXPECT_EQ(form.Messages[0].Kind, mtError);
    const std::u16string prefix = u"Vexilon setup failed: ";
    EXPECT_EQ(form.Messages[0].Text.rfind(prefix, 0), 0u) << ToUtf8(form.Messages[0].Text);
    EXPECT_GT(form.Messages[0].Text.size(), prefix.size());
    if (!c.Message.empty()) {
      EXPECT_EQ(form.Messages[0].Text, prefix + c.Message);
    }
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->BackButton()->Enabled());
    EXPECT_FALSE(form->NextButton()->Enabled());
    EXPECT_NE(form.Page(), pgFinish);
    EXPECT_EQ(form.ExitAsked, 0);
    EXPECT_TRUE(form.Started.empty());
    EXPECT_TRUE(FileExists(PathOf("App\\VxUninstall.dat")));
  }
}

// The start-up check when the form is shown: a conflict shows its box and closes the form
// without asking to confirm; otherwise the first page waits.
TEST_F(MainFlowTest, StartUpCheckClosesTheFormOnAConflict) {
  const uint32_t self = GetCurrentProcessId();
  struct Case {
    std::vector<TProcessEntry> Running;
    std::u16string Message;  // empty: none
  };
  const Case cases[] = {
      {{{self, u"main_form_tests.exe"}, {4, u"explorer.exe"}}, u""},
      {{{4, u"C:\\Tools\\Vexilon.exe"}}, LoadResString(res::SApplicationRunning)},
      {{{8, u"VX11.exe"}}, LoadResString(res::SAnotherSetupRunning)},
  };
  for (const Case& c : cases) {
    Running = c.Running;
    test::TMainFormProbe& form = MakeForm();
    if (c.Message.empty()) {
      EXPECT_TRUE(form.Messages.empty());
      EXPECT_TRUE(form->Visible());
      EXPECT_EQ(form.Page(), 0);
    } else {
      ASSERT_EQ(form.Messages.size(), 1u);
      EXPECT_EQ(form.Messages[0].Text, c.Message);
      EXPECT_EQ(form.Messages[0].Kind, mtInformation);
      EXPECT_FALSE(form->Visible());
      EXPECT_EQ(form.ExitAsked, 0);
    }
    Form.reset();
  }
}

TEST_F(MainFlowTest, FinishOpensTheReadmeAndStartsTheTool) {
  test::TMainFormProbe& form = MakeForm();
  Walk(form);
  ASSERT_EQ(form.Page(), pgFinish);
  EXPECT_TRUE(form.Control<TCheckBox>(u"ReadmeCheck")->Visible());
  form.Next();
  EXPECT_EQ(form.Opened, std::vector<std::u16string>{PathOf("App\\Readme.html")});
  const std::u16string program = PathOf("App\\Vexilon.exe");
  // Without a package file, no argument (never an empty one).
  EXPECT_EQ(form.Started, std::vector<std::u16string>{program + u" | \"" + program + u"\""});
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(form.ExitAsked, 0);
}

// What report_start.exe (built beside this program) wrote about its start, once it has:
// the file name of the process that started it, and its command line.
std::vector<std::u16string> WaitForStartReport(const fs::path& Program) {
  const fs::path report = fs::path(Program).concat(".txt");
  for (int i = 0; i < 300 && !fs::exists(report); ++i) Sleep(50);
  std::ifstream in(report, std::ios::binary);
  std::vector<std::u16string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(FromUtf8(line));
  return lines;
}

TEST_F(MainFlowTest, FinishActionsAreStartedByTheDesktopShell) {
  // The setup runs elevated; the read-me and the tool are for the signed-in user, so the
  // desktop's shell (Explorer, running as that user) starts them, not the setup.
  test::TMainFormProbe& form = MakeForm();
  form->OnOpenDocument = nullptr;
  form->OnStartProgram = nullptr;
  const fs::path helper = test::PayloadPath(u"report_start").replace_extension(".exe");
  const std::u16string package = PathOf("Shared Files\\My Package.vxp");
  for (const bool document : {false, true}) {
    SCOPED_TRACE(document ? "OpenDocument" : "StartProgram");
    // A folder and a name with spaces: both must reach the shell whole.
    const std::u16string program =
        PathOf(document ? "Read Me\\Report Start.exe" : "Tool Folder\\Report Start.exe");
    fs::create_directories(fs::path(program).parent_path());
    fs::copy_file(helper, fs::path(program));
    if (document)
      form->OpenDocument(program);
    else
      form->StartProgram(program, u"\"" + program + u"\" \"" + package + u"\"");
    const std::vector<std::u16string> report = WaitForStartReport(program);
    ASSERT_EQ(report.size(), 2u) << "the program did not start";
    EXPECT_TRUE(SameText(report[0], u"explorer.exe")) << AsWide(report[0]);
    if (!document) {
      EXPECT_TRUE(report[1].ends_with(u" \"" + package + u"\"")) << AsWide(report[1]);
    }
  }
}

// The maker's web address, from the banner or the address label, and the download page of a
// newer setup open in the signed-in user's browser: the desktop's shell starts it, never the
// elevated setup.
TEST_F(MainFlowTest, TheWebAddressOpensThroughTheDesktopShell) {
  // The "browser": the helper, registered for http addresses in this test's prefix.
  const fs::path browser = Dir / "Browser" / "Report Start.exe";
  fs::create_directories(browser.parent_path());
  fs::copy_file(test::PayloadPath(u"report_start").replace_extension(".exe"), browser);
  const std::u16string key = u"Software\\Classes\\http\\shell\\open\\command";
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(registry.OpenKey(key, true));
  struct Restore {
    TRegistry& Registry;
    std::u16string Saved;
    ~Restore() { Registry.WriteString(u"", Saved); }
  } restore{registry, registry.ReadString(u"")};
  registry.WriteString(u"", u"\"" + browser.u16string() + u"\" \"%1\"");

  test::TMainFormProbe& form = MakeForm();
  const auto click = [&form](const char16_t* Name) {
    return [&form, Name] {
      TComponent* control = form->FindComponent(Name);
      if (auto* image = dynamic_cast<TImage*>(control); image && image->OnClick)
        image->OnClick(image);
      else if (auto* label = dynamic_cast<TLabel*>(control); label && label->OnClick)
        label->OnClick(label);
      else
        FAIL() << ToUtf8(Name) << " has no click handler";
    };
  };
  struct Case {
    const char* What;
    std::function<void()> Open;
    std::u16string Url;
  };
  const Case cases[] = {
      {"the banner", click(u"Image"), u"http://www.vexilon.com"},
      {"the address", click(u"CompanyAddressLabel"), u"http://www.vexilon.com"},
      // After the version check found a newer setup.
      {"the download page", [] { OpenDownloadPage(); },
       u"http://" + WebHost() + u"/downloads.shtml"},
  };
  const fs::path report = fs::path(browser).concat(".txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove(report);
    c.Open();
    const std::vector<std::u16string> started = WaitForStartReport(browser);
    ASSERT_EQ(started.size(), 2u) << "the browser did not start";
    EXPECT_TRUE(SameText(started[0], u"explorer.exe")) << AsWide(started[0]);
    EXPECT_TRUE(started[1].ends_with(u" \"" + c.Url + u"\"")) << AsWide(started[1]);
  }
}

TEST_F(MainFlowTest, ClosingDuringTheRunOnlyStopsIt) {
  test::TMainFormProbe& form = MakeForm();
  form.ExitAnswer = true;
  // The title bar's close arrives while the run goes on: it asks, and the run stops.
  PostMessageW(test::WindowOf(form.Form()), WM_CLOSE, 0, 0);
  // Reach the install page without pumping the queue before the run does.
  for (int i = 0; i < 8 && form.Page() != pgFolder; ++i) {
    if (form.Page() == pgDestination)
      form.Control<TEdit>(u"InstallDirectoryEdit")->SetText(PathOf("App"));
    form.Next();
  }
  form.Control<TEdit>(u"ProgramFolderEdit")->SetText(kFolder);
  form.Control<TCheckBox>(u"CreateIconCheck")->SetChecked(false);
  form.Next();
  EXPECT_EQ(form.ExitAsked, 1);
  EXPECT_TRUE(form->Installer()->Aborted);
  EXPECT_FALSE(form->Visible());
  EXPECT_NE(form.Page(), pgFinish);
}

class PackageFlowTest : public MainFlowTest {
 protected:
  PackageFlowTest() : MainFlowTest(u"payload_package_install") {}
};

TEST_F(PackageFlowTest, PackageSetupSkipsTheCheckAndTheSamples) {
  // The package's second project is encrypted: its password is asked for once.
  int asked = 0;
  const TLaPasswordRequest saved = SetDefaultPasswordRequest([&asked](std::u16string& Password) {
    ++asked;
    Password = u"secret";
    return true;
  });
  struct TRestore {
    TLaPasswordRequest Request;
    ~TRestore() { SetDefaultPasswordRequest(std::move(Request)); }
  } restore{saved};
  test::TMainFormProbe& form = MakeForm();
  EXPECT_EQ(form->Text(), u"2008 Translator Package Setup - Language");
  EXPECT_FALSE(form.Control<TCheckBox>(u"ApplicationCheck")->Visible());
  const std::u16string welcome = form.Control<TLabel>(u"StartLabel")->Text();
  EXPECT_NE(welcome.find(u"Description: Menus and dialogs of Demo\r\nAuthor: A. Author"),
            std::u16string::npos)
      << ToUtf8(welcome);
  // No dictionaries and only English: from the licence straight to the destination.
  EXPECT_EQ(Walk(form), (Pages{pgStart, pgLicense, pgDestination, pgFolder, pgFinish}));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(form->Installer()->PackageFile, PathOf("App\\Demo Package\\Second.vxp"));
  // Nothing to choose on its finish page: Finish has the focus, and Enter finishes.
  EXPECT_FALSE(form.Control<TCheckBox>(u"ReadmeCheck")->Visible());
  EXPECT_EQ(GetFocus(), test::WindowOf(*form->NextButton()));
  test::PressKey(VK_RETURN);
  Application().ProcessMessages();
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(form->ModalResult(), mrOk);
  EXPECT_TRUE(form.Started.empty());  // the package brings no program
  EXPECT_TRUE(form.Opened.empty());
}

// The access key of a caption ("&Next" → 'N'), upper-cased; 0 for none.
char16_t AccessKey(const std::u16string& Caption) {
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != u'&') continue;
    if (Caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    return AnsiUpperCase(Caption.substr(i + 1, 1))[0];
  }
  return 0;
}

TEST_F(MainFlowTest, EveryPageHasDistinctAccessKeysInEveryLanguage) {
  ExtractSatellites();
  test::TMainFormProbe& form = MakeForm();
  for (const char16_t* code : {u"", u"DEU", u"FIN", u"FRA", u"ARA"}) {
    SCOPED_TRACE(ToUtf8(code));
    ASSERT_TRUE(SetNewLanguage(code, lfMirrorLayouts, u""));
    TPageControl& pages = *form->PageControl();
    for (int p = 0; p < pages.PageCount(); ++p) {
      TTabSheet* page = pages.Pages(p);
      // The wizard's buttons are reachable from every page; the licence page's read Yes/No.
      std::vector<std::u16string> captions{form->BackButton()->Text(), form->NextButton()->Text(),
                                           form->CancelButton()->Text()};
      if (p == pgLicense)
        captions = {form->BackButton()->Text(), LoadResString(res::SLicenseYes),
                    LoadResString(res::SLicenseNo)};
      for (int i = 0; i < form->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(form->Components(i));
        const TControl* up = control;
        while (up && up != page) up = up->Parent();
        if (!control || !up) continue;
        captions.push_back(control->Text());
        if (auto* group = dynamic_cast<TRadioGroup*>(control))
          for (int k = 0; k < group->Items()->Count(); ++k)
            captions.push_back(group->Items()->Strings(k));
      }
      std::map<char16_t, std::u16string> seen;
      for (const std::u16string& caption : captions) {
        const char16_t key = AccessKey(caption);
        if (!key) continue;
        EXPECT_TRUE(seen.emplace(key, caption).second)
            << ToUtf8(page->Name()) << ": \"" << ToUtf8(caption) << "\" and \"" << ToUtf8(seen[key])
            << "\"";
      }
    }
  }
  ASSERT_TRUE(SetNewLanguage(u"", lfMirrorLayouts, u""));
}

// ---------------------------------------------------------------------------------------
// The demo payload the setup carries, through every page

class DemoFlowTest : public MainFlowTest {
 protected:
  DemoFlowTest() : MainFlowTest(DemoModule(u"demo_payload")) {}
};

TEST_F(DemoFlowTest, DemoInstallsThroughEveryPage) {
  test::TMainFormProbe& form = MakeForm();
  EXPECT_EQ(Walk(form), (Pages{pgStart, pgCheck, pgLicense, pgSamples, pgDictionary, pgLanguages,
                               pgDestination, pgFolder, pgFinish}));
  std::array<uint16_t, 4> version{};
  ASSERT_TRUE(GetFileVersion(PathOf("App\\Vexilon.exe"), version));
  EXPECT_EQ(version, (std::array<uint16_t, 4>{2008, 292, 0, 0}));
  for (const char* file : {"App\\SpellGER.lex", "App\\Vexilon.DEU", "App\\Vexilon_DEU.chm",
                           "App\\Net\\WinForms\\CSharp\\Converter\\Project\\Converter.vxp",
                           "App\\Readme.html", "App\\VxUninstall.exe"})
    EXPECT_TRUE(FileExists(PathOf(file))) << file;
  const std::u16string menu = IncludeBackslash(SpecialFolder(sfPrograms)) + kFolder;
  EXPECT_EQ(test::ReadLink(fs::path(menu + u"\\Vexilon 2008.lnk")).Path,
            PathOf("App\\Vexilon.exe"));
  EXPECT_EQ(ReadValue(std::u16string(kUninstallRoot) + u"\\Vexilon 2008", u"UninstallString"),
            u"\"" + PathOf("App\\VxUninstall.exe") + u"\"");
  // The log names what the pages chose, and the settings name the default language.
  std::ifstream log(fs::path(PathOf("App\\VxUninstall.dat")), std::ios::binary);
  const std::string records((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(records.find("file;Vexilon.exe;"), std::string::npos);
  EXPECT_NE(records.find("file;SpellFRA.lex;"), std::string::npos);
  form.Next();
  const std::u16string program = PathOf("App\\Vexilon.exe");
  EXPECT_EQ(form.Started, std::vector<std::u16string>{program + u" | \"" + program + u"\""});
}

TEST_F(DemoFlowTest, LanguageSwitchRebuildsTextsAndLists) {
  ExtractSatellites();
  test::TMainFormProbe& form = MakeForm();
  auto* list = form.Control<TListBox>(u"LanguageList");
  ASSERT_GE(list->Items()->Count(), 5);
  const auto pick = [&](const std::u16string& Code) {
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (static_cast<TLanguageListItem*>(list->Items()->Objects(i))->Code == Code) {
        list->Select(i);
        return;
      }
    ADD_FAILURE() << "no entry " << ToUtf8(Code);
  };
  const auto dictionaries = [&] {
    std::vector<std::u16string> names;
    auto* d = form.Control<TCheckListBox>(u"DictionaryCheckList");
    for (int i = 0; i < d->Items()->Count(); ++i) names.push_back(d->Items()->Strings(i));
    return names;
  };
  const std::u16string welcome = form.Control<TLabel>(u"StartLabel")->Text();
  const std::u16string licence = form.Control<TMemo>(u"LicenseMemo")->Lines()->Text();
  const auto english = dictionaries();

  pick(u"DEU");
  EXPECT_EQ(GetCurrentLanguage(), u"DEU");
  EXPECT_NE(form.Control<TLabel>(u"StartLabel")->Text(), welcome);
  EXPECT_NE(form.Control<TMemo>(u"LicenseMemo")->Lines()->Text().find(u"LIZENZ"),
            std::u16string::npos);
  EXPECT_NE(dictionaries(), english);
  // The tool's default language follows the setup's.
  EXPECT_EQ(form->DefaultLanguageCode().substr(0, 2), u"de");

  // Finnish has no licence text of its own: the English one.
  pick(u"FIN");
  EXPECT_EQ(form.Control<TMemo>(u"LicenseMemo")->Lines()->Text(), licence);

  // Arabic lays the window out right to left; English puts everything back.
  const int left = form->CancelButton()->Left();
  pick(u"ARA");
  EXPECT_NE(form->CancelButton()->Left(), left);
  pick(u"EN");
  EXPECT_EQ(form->CancelButton()->Left(), left);
  EXPECT_EQ(form.Control<TLabel>(u"StartLabel")->Text(), welcome);
  EXPECT_EQ(dictionaries(), english);
}

}  // namespace
}  // namespace vx
