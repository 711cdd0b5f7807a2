// The main window under test: a TMainForm whose questions to the user and to the system are
// answered from queues and recorded, made from its real form description over a payload
// module of the engine tests, on real windows (Wine's null driver).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../common/TempDirTest.h"
#include "../engine/EngineTestUtil.h"
#include "../ui/WindowTestUtil.h"
#include "localization/LaResource.h"
#include "rtl/SysUtils.h"
#include "ui/controls/Application.h"
#include "win/WinCom.h"
#include "wizard/MainForm.h"
#include "wizard/SetupForms.h"

namespace vx {

namespace test {

// The main window with every question to the user and the system answered from queues and
// recorded.
class TMainFormProbe {
 public:
  struct TMessage {
    std::u16string Text;
    TMsgDlgType Kind;
  };

  // Makes the form (its creation reads Vista) and attaches the probe.
  explicit TMainFormProbe(bool Vista) {
    std::function<bool()>& system = TMainForm::SystemVistaOrLater();
    const std::function<bool()> saved = system;
    system = [Vista] { return Vista; };
    Form_ = CreateForm<TMainForm>();
    system = saved;
    TMainForm& f = *Form_;
    f.OnShowMessage = [this](const std::u16string& Text, TMsgDlgType Kind, TMsgDlgButtons) {
      Messages.push_back({Text, Kind});
      if (Answers.empty()) return TModalResult(mrOk);
      const TModalResult answer = Answers.front();
      Answers.pop_front();
      return answer;
    };
    f.OnOpenDocument = [this](const std::u16string& FileName) { Opened.push_back(FileName); };
    f.OnStartProgram = [this](const std::u16string& FileName, const std::u16string& CommandLine) {
      Started.push_back(FileName + u" | " + CommandLine);
    };
    f.OnBrowseDirectory = [this](std::u16string& Directory) {
      Browsed.push_back(Directory);
      if (BrowseAnswers.empty()) return false;
      Directory = BrowseAnswers.front();
      BrowseAnswers.pop_front();
      return true;
    };
    f.OnConfirmExit = [this] {
      ++ExitAsked;
      return ExitAnswer;
    };
    // The start-up check sees only what the test lists, never the machine's processes.
    f.RunningProcesses = [this](std::vector<TProcessEntry>& List) {
      List = Processes;
      return true;
    };
  }

  TMainForm& Form() const { return *Form_; }
  TMainForm* operator->() const { return Form_.get(); }
  // The page shown now.
  int Page() const { return Form_->Wizard()->ActivePageIndex(); }
  void Next() { Form_->Wizard()->Next(); }
  template <class T>
  T* Control(std::u16string_view Name) const {
    return Form_->Control<T>(Name);
  }

  std::deque<TModalResult> Answers;  // of the message boxes, OK when empty
  std::vector<TMessage> Messages;
  std::vector<std::u16string> Opened, Started, Browsed;
  std::deque<std::u16string> BrowseAnswers;
  int ExitAsked = 0;
  bool ExitAnswer = false;
  std::vector<TProcessEntry> Processes;  // what the start-up check finds running

 private:
  std::unique_ptr<TMainForm> Form_;
};

// A scratch directory, the setup's resources from this test program, and a payload module
// of the engine tests (their directory is beside ours). The form is made by MakeForm, after
// the test has arranged what the installer finds (the registry, the start menu).
class MainFormTest : public TempDirTest {
 protected:
  explicit MainFormTest(const std::u16string& Payload = u"payload_install")
      : TempDirTest("vx-main-"), Payload_(EngineModule(Payload)) {}
  static void SetUpTestSuite() { InitializeSetupForms(); }
  void SetUp() override {
    TempDirTest::SetUp();
    // An error box would wait for a click no one can give under the null driver.
    Application().OnException = [](const std::exception& E) {
      ADD_FAILURE() << "error box: " << E.what();
    };
    Put("setup.exe", "stand-in");
    SetResourceModuleFileName(PathOf("setup.exe"));
  }
  void TearDown() override {
    Form.reset();
    Application().OnException = nullptr;
    SetNewLanguage(u"", lfNoThreadLocale | lfNoFormatSettings, u"");
    ReleaseLanguageFiles();
    SetResourceModuleFileName(u"");
    TempDirTest::TearDown();
  }
  // A payload module of the engine tests (a bare name), or one at a full path.
  static std::filesystem::path EngineModule(const std::u16string& Name) {
    if (std::filesystem::path(Name).has_parent_path()) return Name;
    return PayloadPath(Name).parent_path().parent_path() / "engine" / (Name + u".dll");
  }
  // The demo payload the setup carries (payload/), as a module.
  static std::u16string DemoModule(const std::u16string& Name) {
    return (PayloadPath(Name).parent_path().parent_path().parent_path() / "payload" /
            (Name + u".dll"))
        .u16string();
  }
  // Writes the satellites beside the stand-in executable, as the setup does at start.
  void ExtractSatellites() { ExtractLanguageFiles(xfDeleteAtExit, u"LANGUAGEDLL"); }
  TMainFormProbe& MakeForm() {
    Form = std::make_unique<TMainFormProbe>(Vista);
    Form->Processes = Running;
    Form->Form().Show();
    return *Form;
  }

  // Held first and released last: the forms' installers read the product's uninstall entry.
  TFixedKeysLock Lock_;
  TComInit Com_;
  Payload Payload_;
  bool Vista = true;
  std::vector<TProcessEntry> Running;  // the processes the form finds when it is shown
  std::unique_ptr<TMainFormProbe> Form;
};

}  // namespace test
}  // namespace vx
