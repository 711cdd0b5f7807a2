// The setup's forms and dialogs over real windows (Wine's null driver): made from their
// streams, driven by their buttons and keys, and switched between the five languages
// while they are open.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <array>
#include <deque>
#include <map>

#include "../common/TempDirTest.h"
#include "../ui/WindowTestUtil.h"
#include "engine/LaInstaller.h"
#include "localization/LaResource.h"
#include "rtl/SysUtils.h"
#include "ui/controls/Application.h"
#include "ui/controls/LaTranslator.h"
#include "ui/controls/Screen.h"
#include "ui/controls/ShellTreeView.h"
#include "win/WinCom.h"
#include "wizard/BrowseDirectoryDialog.h"
#include "wizard/ExitSetupDialog.h"
#include "wizard/LaFileEdit.h"
#include "wizard/PasswordDialog.h"
#include "wizard/SetupForms.h"

namespace vx {

// The wizard frame with pages; the exit question is answered from a queue.
class TTestSetupWizard : public TSetupWizard {
  VX_COMPONENT(TTestSetupWizard, TSetupWizard)

 public:
  bool ConfirmExit() override {
    ++Asked;
    bool answer = Answers.empty() ? false : Answers.front();
    if (!Answers.empty()) Answers.pop_front();
    return answer;
  }
  void SetCancelled(bool Value) override { Cancelled.push_back(Value); }

  std::deque<bool> Answers;
  int Asked = 0;
  std::vector<bool> Cancelled;
};

VX_CLASS_INFO(TTestSetupWizard, {});

namespace {

using test::Later;
using test::PressKey;
using test::WindowOf;

void Click(const TControl* Button) {
  ASSERT_NE(Button, nullptr);
  SendMessageW(WindowOf(*Button), BM_CLICK, 0, 0);
}

class SetupForms : public test::TempDirTest {
 protected:
  SetupForms() : TempDirTest("vxforms-") {}
  static void SetUpTestSuite() {
    InitializeSetupForms();
    RegisterPublishedClass(TTestSetupWizard::StaticClassInfo());
  }
  void SetUp() override {
    TempDirTest::SetUp();
    Put("setup.exe", "stand-in");
    SetResourceModuleFileName(PathOf("setup.exe"));
  }
  void TearDown() override {
    SetNewLanguage(u"", lfNoThreadLocale | lfNoFormatSettings, u"");
    ReleaseLanguageFiles();
    SetResourceModuleFileName(u"");
    TempDirTest::TearDown();
  }
  TComInit Com_;
};

TEST_F(SetupForms, EveryFormIsMadeFromItsStreamWithItsAuthoredSize) {
  struct TCase {
    std::unique_ptr<TCustomForm> Form;
    std::u16string Caption;
    int Width, Height;
  };
  TCase cases[] = {
      {CreateForm<TSetupDialog>(), u"", 312, 206},
      {CreateForm<TTestSetupWizard>(), u"Vexilon Setup", 529, 353},
      {CreateForm<TPasswordDialog>(), u"Password", 281, 105},
      {CreateForm<TExitSetupDialog>(), u"Exit Setup", 377, 145},
      {CreateForm<TBrowseDirectoryDialog>(), u"Browse Directory", 409, 417},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Form->ClassName()));
    EXPECT_EQ(c.Form->Text(), c.Caption);
    EXPECT_EQ(c.Form->Font()->Name(), DefaultDialogFontName());
    c.Form->HandleNeeded();
    RECT client;
    GetClientRect(WindowOf(*c.Form), &client);
    EXPECT_EQ(client.right, MulDiv(c.Width, Screen().PixelsPerInch(), 96));
    EXPECT_EQ(client.bottom, MulDiv(c.Height, Screen().PixelsPerInch(), 96));
    // Every control that shows a text has a window with room for it, inside the form.
    for (int i = 0; i < c.Form->ComponentCount(); ++i) {
      auto* control = dynamic_cast<TControl*>(c.Form->Components(i));
      if (!control || control->Text().empty() || !control->Visible()) continue;
      SCOPED_TRACE(ToUtf8(control->Name()));
      HWND window = WindowOf(*control);
      ASSERT_NE(window, nullptr);
      RECT r;
      GetWindowRect(window, &r);
      MapWindowPoints(HWND_DESKTOP, WindowOf(*c.Form), reinterpret_cast<POINT*>(&r), 2);
      EXPECT_GT(r.right - r.left, 0);
      EXPECT_GT(r.bottom - r.top, 0);
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
          << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
  }
  EXPECT_EQ(DialogSpacing(), Screen().PixelsPerInch() * 8 / 96);
}

TEST_F(SetupForms, CompanyNameIsFinnishOnlyForFinnish) {
  for (const char16_t* code : {u"fi", u"FI", u"Fin", u"FIN"})
    EXPECT_EQ(CompanyName(code), u"Vexilon Oy");
  for (const char16_t* code : {u"", u"EN", u"DEU", u"FRA", u"ARA", u"FIT"})
    EXPECT_EQ(CompanyName(code), u"Vexilon Ltd.");
  auto wizard = CreateForm<TTestSetupWizard>();
  EXPECT_EQ(wizard->CompanyNameLabel()->Text(), u"Vexilon Ltd.");
  EXPECT_EQ(wizard->CompanyAddressLabel()->Text(), u"www.vexilon.com");
}

TEST_F(SetupForms, AddressAndBannerOpenTheMakersSite) {
  auto wizard = CreateForm<TTestSetupWizard>();
  std::vector<std::u16string> opened;
  wizard->OnOpenUrl = [&](const std::u16string& Url) { opened.push_back(Url); };
  wizard->Show();
  SendMessageW(GetParent(WindowOf(*wizard->CompanyAddressLabel())), WM_COMMAND,
               MAKEWPARAM(GetDlgCtrlID(WindowOf(*wizard->CompanyAddressLabel())), STN_CLICKED),
               reinterpret_cast<LPARAM>(WindowOf(*wizard->CompanyAddressLabel())));
  ASSERT_NE(wizard->Image(), nullptr);
  PostMessageW(WindowOf(*wizard->Image()), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  PostMessageW(WindowOf(*wizard->Image()), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  Application().ProcessMessages();
  EXPECT_EQ(opened, (std::vector<std::u16string>(2, u"http://www.vexilon.com")));
}

TEST_F(SetupForms, WizardWalksItsPagesThroughItsButtons) {
  auto wizard = CreateForm<TTestSetupWizard>();
  wizard->Show();
  TLaWizard& engine = *wizard->Wizard();
  TButton& back = *wizard->BackButton();
  TButton& next = *wizard->NextButton();
  EXPECT_EQ(engine.ActivePageIndex(), 0);
  EXPECT_FALSE(IsWindowEnabled(WindowOf(back)));
  EXPECT_EQ(wizard->ActiveControl(), wizard->FindComponent(u"NameEdit"));
  Click(&next);
  EXPECT_EQ(engine.ActivePageIndex(), 1);
  EXPECT_TRUE(IsWindowEnabled(WindowOf(back)));
  EXPECT_EQ(wizard->ActiveControl(), wizard->FindComponent(u"OptionBox"));
  Click(&next);
  EXPECT_EQ(engine.ActivePageIndex(), 2);
  wchar_t caption[32];
  GetWindowTextW(WindowOf(next), caption, 32);
  EXPECT_STREQ(caption, L"&Finish");
  EXPECT_FALSE(IsWindowEnabled(WindowOf(back)));  // woDisableBack on the last page
  engine.Back();
  Click(&back);
  EXPECT_EQ(engine.ActivePageIndex(), 0);
  // Only the page shown has a visible window.
  auto& pages = *wizard->PageControl();
  for (int i = 0; i < pages.PageCount(); ++i)
    EXPECT_EQ(IsWindowVisible(WindowOf(*pages.Pages(i))) != FALSE, i == 0) << i;
}

TEST_F(SetupForms, ClosingAsksOnlyAfterCancel) {
  // Title-bar close before any Cancel; Cancel answered Resume, then the title bar (asks
  // again, the modal result is still Cancel) answered Exit.
  auto wizard = CreateForm<TTestSetupWizard>();
  wizard->Show();
  PostMessageW(WindowOf(*wizard), WM_CLOSE, 0, 0);
  Application().ProcessMessages();
  EXPECT_EQ(wizard->Asked, 0);
  EXPECT_FALSE(wizard->Visible());

  auto second = CreateForm<TTestSetupWizard>();
  second->Answers = {false, true};
  second->Show();
  Click(second->CancelButton());
  EXPECT_EQ(second->Asked, 1);
  EXPECT_TRUE(second->Visible());
  PostMessageW(WindowOf(*second), WM_CLOSE, 0, 0);
  Application().ProcessMessages();
  EXPECT_EQ(second->Asked, 2);
  EXPECT_FALSE(second->Visible());
  EXPECT_EQ(second->Cancelled, (std::vector<bool>{false, true}));

  // Escape is Cancel too.
  auto third = CreateForm<TTestSetupWizard>();
  third->Answers = {false};
  third->Show();
  Later([&] { PressKey(VK_ESCAPE); });
  Application().ProcessMessages();
  Sleep(20);
  Application().ProcessMessages();
  EXPECT_EQ(third->Asked, 1);
  EXPECT_TRUE(third->Visible());
}

TEST_F(SetupForms, ExitDialogResumesOnEnterAndEscape) {
  struct TCase {
    const char* What;
    std::function<void(TExitSetupDialog&)> Act;
    int Expected;
  };
  const TCase cases[] = {
      {"Enter", [](TExitSetupDialog&) { PressKey(VK_RETURN); }, mrCancel},
      {"Escape", [](TExitSetupDialog&) { PressKey(VK_ESCAPE); }, mrCancel},
      {"Resume", [](TExitSetupDialog& d) { Click(d.ResumeButton()); }, mrCancel},
      {"Exit Setup", [](TExitSetupDialog& d) { Click(d.ExitButton()); }, mrOk},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    auto dialog = CreateForm<TExitSetupDialog>();
    dialog->OnShow = [&](TObject*) { Later([&] { c.Act(*dialog); }); };
    EXPECT_EQ(dialog->ShowModal(), c.Expected);
  }
}

TEST_F(SetupForms, PasswordDialogHandsBackWhatWasTypedOrNothing) {
  struct TCase {
    const char* What;
    std::u16string Typed;
    std::function<void(TPasswordDialog&)> Act;
    int Expected;
    std::u16string Password;
  };
  const TCase cases[] = {
      {"Enter", u"secret", [](TPasswordDialog&) { PressKey(VK_RETURN); }, mrOk, u"secret"},
      {"OK", u"s3cr\u00e9t", [](TPasswordDialog& d) { Click(d.OkButton()); }, mrOk, u"s3cr\u00e9t"},
      {"Escape", u"secret", [](TPasswordDialog&) { PressKey(VK_ESCAPE); }, mrCancel, u""},
      {"Cancel", u"secret", [](TPasswordDialog& d) { Click(d.CancelButton()); }, mrCancel, u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    auto dialog = CreateForm<TPasswordDialog>();
    EXPECT_EQ(dialog->PasswordEdit()->PasswordChar(), u'*');
    dialog->OnShow = [&](TObject*) {
      Later([&] {
        SetWindowTextW(WindowOf(*dialog->PasswordEdit()),
                       reinterpret_cast<const wchar_t*>(c.Typed.c_str()));
        c.Act(*dialog);
      });
    };
    const int result = dialog->ShowModal();
    EXPECT_EQ(result, c.Expected);
    EXPECT_EQ(result == mrOk ? dialog->Password() : u"", c.Password);
  }
}

// An installer that installs nothing: only its password request is used.
class TIdleInstaller : public TLaInstaller {
 public:
  std::u16string GetProductName() const override { return u"Test"; }
  std::u16string GetUninstallLogName() const override { return u""; }
  void ExtractingFile(const std::u16string&) override {}
  void Execute() override {}
};

TEST_F(SetupForms, ExtractionAsksThroughThePasswordDialog) {
  TIdleInstaller installer;
  ASSERT_TRUE(installer.OnPasswordRequest);
  std::u16string password = u"stale";
  Later([] { PressKey(VK_ESCAPE); });
  EXPECT_FALSE(installer.OnPasswordRequest(password));
  EXPECT_EQ(password, u"");
  Later([] {
    SetWindowTextW(test::KeyboardFocus(), L"open sesame");
    PressKey(VK_RETURN);
  });
  EXPECT_TRUE(installer.OnPasswordRequest(password));
  EXPECT_EQ(password, u"open sesame");
}

TEST_F(SetupForms, PasswordOutsideTheSystemCodePageIsRefusedNotMangled) {
  ASSERT_FALSE(FitsSystemCodePage(u"\u043f\u0430\u0440\u043e\u043b\u044c"));  // Cyrillic
  ASSERT_TRUE(FitsSystemCodePage(u"plain"));
  auto dialog = CreateForm<TPasswordDialog>();
  std::vector<std::u16string> refused;
  dialog->OnRefused = [&](const std::u16string& Message) { refused.push_back(Message); };
  HWND edit = nullptr;
  dialog->OnShow = [&](TObject*) {
    edit = WindowOf(*dialog->PasswordEdit());
    Later([&] {
      SetWindowTextW(edit, L"\x043f\x0430\x0440\x043e\x043b\x044c");
      Click(dialog->OkButton());
      Later([&] {
        EXPECT_TRUE(dialog->Visible());
        SetWindowTextW(edit, L"plain");
        Click(dialog->OkButton());
      });
    });
  };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(dialog->Password(), u"plain");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find(u"password"), std::u16string::npos);
}

TEST_F(SetupForms, BrowseDialogReadsTheFolderWithoutItsTrailingBackslash) {
  std::filesystem::create_directories(Dir / "Target");
  struct TCase {
    std::u16string Given;
    std::u16string Read;
  };
  const std::u16string target = PathOf("Target");
  const TCase cases[] = {
      {target + u"\\", target},
      {target, target},
      {u"C:\\", u"C:"},
  };
  for (const TCase& c : cases) {
    auto dialog = CreateForm<TBrowseDirectoryDialog>();
    dialog->SetSelectedDirectory(c.Given);
    dialog->OnShow = [&](TObject*) {
      Later([&] { Click(dynamic_cast<TControl*>(dialog->FindComponent(u"OkButton"))); });
    };
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_TRUE(SameText(dialog->SelectedDirectory(), c.Read))
        << ToUtf8(dialog->SelectedDirectory()) << " read, " << ToUtf8(c.Read) << " expected";
  }
  // A folder the tree cannot select keeps the selection; the dialog still opens.
  auto dialog = CreateForm<TBrowseDirectoryDialog>();
  dialog->SetSelectedDirectory(target);
  dialog->HandleNeeded();
  dialog->SetSelectedDirectory(PathOf("Missing"));
  EXPECT_TRUE(SameText(dialog->SelectedDirectory(), target));
}

// "This PC" and the like have no file-system path: OK is off there, and even pressed (Enter
// reaches the default button) it neither closes the dialog nor empties the destination.
TEST_F(SetupForms, BrowseDialogOffersOkOnlyOnAFolderWithAPath) {
  auto dialog = CreateForm<TBrowseDirectoryDialog>();
  dialog->SetSelectedDirectory(PathOf(""));
  dialog->Show();
  auto* ok = dynamic_cast<TButton*>(dialog->FindComponent(u"OkButton"));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->Enabled());
  HWND tree = WindowOf(*dialog->ShellTreeView());
  const HTREEITEM root = TreeView_GetRoot(tree);
  TreeView_Expand(tree, root, TVE_EXPAND);
  bool found = false;
  for (HTREEITEM item = TreeView_GetChild(tree, root); item && !found;
       item = TreeView_GetNextSibling(tree, item)) {
    TreeView_SelectItem(tree, item);
    found = dialog->SelectedDirectory().empty();
  }
  ASSERT_TRUE(found) << "no folder without a path below the desktop";
  EXPECT_FALSE(ok->Enabled());
  dialog->SetModalResult(mrOk);
  EXPECT_FALSE(dialog->CloseQuery());
  TreeView_SelectItem(tree, root);  // the desktop is a folder with a path
  EXPECT_FALSE(dialog->SelectedDirectory().empty());
  EXPECT_TRUE(ok->Enabled());
  EXPECT_TRUE(dialog->CloseQuery());
}

// Every caption, text and item of a form, by component name.
std::map<std::u16string, std::u16string> Texts(const TComponent& Root) {
  std::map<std::u16string, std::u16string> texts;
  if (auto* c = dynamic_cast<const TControl*>(&Root)) texts[u"."] = c->Text();
  for (int i = 0; i < Root.ComponentCount(); ++i)
    if (auto* c = dynamic_cast<const TControl*>(Root.Components(i)))
      if (!c->Text().empty()) texts[c->Name()] = c->Text();
  return texts;
}

// Left, top, width and height of every control of a form, by component name.
std::map<std::u16string, std::array<int, 4>> Bounds(const TComponent& Root) {
  std::map<std::u16string, std::array<int, 4>> bounds;
  for (int i = 0; i < Root.ComponentCount(); ++i)
    if (auto* c = dynamic_cast<const TControl*>(Root.Components(i)))
      bounds[c->Name()] = {c->Left(), c->Top(), c->Width(), c->Height()};
  return bounds;
}

TEST_F(SetupForms, LanguageSwitchRetranslatesEveryOpenFormAndArabicMirrors) {
  ExtractLanguageFiles(xfDeleteAtExit, u"LANGUAGEDLL");
  auto wizard = CreateForm<TTestSetupWizard>();
  auto exit = CreateForm<TExitSetupDialog>();
  auto password = CreateForm<TPasswordDialog>();
  wizard->Show();
  exit->HandleNeeded();
  const auto english = std::vector{Texts(*wizard), Texts(*exit), Texts(*password)};
  const auto layout = std::vector{Bounds(*wizard), Bounds(*exit), Bounds(*password)};
  for (const char16_t* code : {u"DEU", u"FIN", u"FRA", u"ARA"}) {
    SCOPED_TRACE(std::string(code, code + 3));
    ASSERT_TRUE(SetNewLanguage(code, lfMirrorLayouts, u""));
    const auto now = std::vector{Texts(*wizard), Texts(*exit), Texts(*password)};
    for (size_t f = 0; f < now.size(); ++f)
      for (const auto& [name, text] : english[f]) {
        // Names, and a word these languages share.
        if (text == u"www.vexilon.com" || text == u"Vexilon Ltd." || text == u"OK") continue;
        EXPECT_NE(now[f].at(name), text) << std::string(name.begin(), name.end());
      }
    wchar_t caption[64];
    GetWindowTextW(WindowOf(*exit->ResumeButton()), caption, 64);
    EXPECT_EQ(reinterpret_cast<const char16_t*>(caption), exit->ResumeButton()->Text());
  }
  // Arabic: mirrored, reading right to left.
  const TButton& cancel = *wizard->CancelButton();
  EXPECT_EQ(cancel.Left(), 529 - 440 - 81);
  EXPECT_TRUE(GetWindowLongPtrW(WindowOf(*wizard->CompanyNameLabel()), GWL_EXSTYLE) &
              WS_EX_RTLREADING);
  ASSERT_TRUE(SetNewLanguage(u"", lfMirrorLayouts, u""));
  EXPECT_EQ((std::vector{Texts(*wizard), Texts(*exit), Texts(*password)}), english);
  const auto back = std::vector{Bounds(*wizard), Bounds(*exit), Bounds(*password)};
  for (size_t f = 0; f < back.size(); ++f)
    for (const auto& [name, r] : layout[f])
      EXPECT_TRUE(back[f].at(name) == r) << std::string(name.begin(), name.end());
  EXPECT_FALSE(GetWindowLongPtrW(WindowOf(*wizard->CompanyNameLabel()), GWL_EXSTYLE) &
               WS_EX_RTLREADING);
}

// A switch is all or nothing: a satellite whose forms cannot be read, or read but cannot be
// applied whole (a right-to-left one, which mirrors the windows first), leaves every form
// as it was: language, texts, positions and the direction the next switch starts from.
TEST_F(SetupForms, BrokenSatelliteFormLeavesTheFormsAndReportsFailure) {
  ExtractLanguageFiles(xfDeleteAtExit, u"LANGUAGEDLL");
  auto exit = CreateForm<TExitSetupDialog>();
  auto wizard = CreateForm<TTestSetupWizard>();
  wizard->Show();
  const auto exitTexts = Texts(*exit), wizardTexts = Texts(*wizard);
  const auto exitBounds = Bounds(*exit), wizardBounds = Bounds(*wizard);
  const std::u16string language = GetCurrentLanguage();
  for (const char16_t* broken : {u"BRK", u"ARE"}) {
    SCOPED_TRACE(ToUtf8(broken));
    EXPECT_FALSE(
        SetNewLanguage(broken, lfNoThreadLocale | lfNoFormatSettings | lfMirrorLayouts, u""));
    EXPECT_EQ(Texts(*exit), exitTexts);
    EXPECT_EQ(Texts(*wizard), wizardTexts);
    EXPECT_EQ(Bounds(*exit), exitBounds);
    EXPECT_EQ(Bounds(*wizard), wizardBounds);
    EXPECT_EQ(GetCurrentLanguage(), language);
    EXPECT_FALSE(LaDirectionMemory());
    EXPECT_EQ(Application().BiDiMode(), bdLeftToRight);
  }
  // The next switches work as ever, and English comes back laid out as it was.
  EXPECT_TRUE(SetNewLanguage(u"DEU", lfMirrorLayouts, u""));
  EXPECT_NE(Texts(*exit), exitTexts);
  EXPECT_TRUE(SetNewLanguage(u"", lfMirrorLayouts, u""));
  EXPECT_EQ(Texts(*wizard), wizardTexts);
  EXPECT_EQ(Bounds(*wizard), wizardBounds);
}

}  // namespace
}  // namespace vx
