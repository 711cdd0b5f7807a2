// The uninstaller's real window (Wine's null driver) over a real log: Cancel on the
// confirmation leaves everything as it was; Uninstall removes and lists what was kept.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../engine/EngineTestUtil.h"
#include "common/TempDirTest.h"
#include "engine/LaUninstallFile.h"
#include "localization/LaResource.h"
#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "ui/controls/Application.h"
#include "uninstall/UninstallForm.h"
#include "win/WinCom.h"
#include "wizard/SetupForms.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class UninstallFormTest : public test::TempDirTest {
 protected:
  UninstallFormTest() : TempDirTest("vx-uninstform-") {}
  static void SetUpTestSuite() {
    InitializeSetupForms();
    RegisterUninstallForm();
  }
  void SetUp() override {
    TempDirTest::SetUp();
    Application().OnException = [](const std::exception& E) {
      ADD_FAILURE() << "error box: " << E.what();
    };
    fs::create_directories(Dir / "App/Help");
    App = PathOf("App");
    Put("App/Vexilon.exe", "MZ");
    Put("App/VxUninstall.exe", "MZ");
    Put("App/Help/Edited.txt", "the user's version");
    TLaUninstallFile log;
    log.SetFileName(App + u"\\VxUninstall.dat");
    log.Add(u"file;Vexilon.exe");
    log.Add(u"dir;Help");
    log.Add(u"file;Help\\Edited.txt;20081018120000");
    log.Save();
    auto uninstaller = std::make_unique<TLaUninstaller>(App);
    ASSERT_TRUE(uninstaller->Prepare());
    Form = CreateForm<TUninstallForm>();
    Form->OnShowError = [](const std::u16string& Text) { ADD_FAILURE() << ToUtf8(Text); };
    Form->SetUninstaller(std::move(uninstaller));
    Form->Show();
  }
  void TearDown() override {
    Form.reset();
    Application().OnException = nullptr;
    TempDirTest::TearDown();
  }
  int Page() const { return Form->Wizard()->ActivePageIndex(); }

  test::TFixedKeysLock Lock_;
  TComInit Com_;
  std::u16string App;
  std::unique_ptr<TUninstallForm> Form;
};

TEST_F(UninstallFormTest, CancelOnTheConfirmationChangesNothing) {
  ASSERT_EQ(Page(), upConfirm);
  EXPECT_EQ(Form->NextButton()->Text(), LoadResString(res::SUninstallButton));
  EXPECT_EQ(Form->Control<TLabel>(u"ConfirmLabel")->Text(),
            Format(LoadResString(res::SUninstallConfirm), {App}));
  EXPECT_TRUE(Form->CancelButton()->Enabled());
  Form->CancelButton()->Click();
  EXPECT_FALSE(Form->Visible());
  EXPECT_FALSE(Form->Ran());
  for (const char* file :
       {"App/Vexilon.exe", "App/VxUninstall.exe", "App/VxUninstall.dat", "App/Help/Edited.txt"})
    EXPECT_TRUE(fs::exists(Dir / file)) << file;
}

TEST_F(UninstallFormTest, UninstallRemovesAndListsWhatWasKept) {
  Form->NextButton()->Click();
  ASSERT_EQ(Page(), upResult);
  EXPECT_TRUE(Form->Ran());
  EXPECT_FALSE(fs::exists(Dir / "App/Vexilon.exe"));
  EXPECT_FALSE(fs::exists(Dir / "App/VxUninstall.dat"));
  EXPECT_EQ(Get("App/Help/Edited.txt"), "the user's version");
  EXPECT_EQ(Form->Control<TLabel>(u"ResultLabel")->Text(), LoadResString(res::SUninstallDoneKept));
  auto* memo = Form->Control<TMemo>(u"ResultMemo");
  ASSERT_TRUE(memo->Visible());
  ASSERT_EQ(memo->Lines()->Count(), 3);
  EXPECT_EQ(memo->Lines()->Strings(0),
            App + u"\\Help\\Edited.txt  (" + LoadResString(res::SUndoChanged) + u")");
  EXPECT_EQ(memo->Lines()->Strings(1),
            App + u"\\Help  (" + LoadResString(res::SUndoNotEmpty) + u")");
  // Nothing to go back to or cancel any more: Finish closes.
  EXPECT_FALSE(Form->BackButton()->Enabled());
  EXPECT_FALSE(Form->CancelButton()->Enabled());
  EXPECT_EQ(Form->NextButton()->Text(), LoadResString(res::SWizardFinish));
  Form->NextButton()->Click();
  EXPECT_FALSE(Form->Visible());
}

}  // namespace
}  // namespace vx
