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
#include "ui/Application.h"
#include "win/WinCom.h"
#include "wizard/MainForm.h"
#include "wizard/SetupForms.h"

namespace vx {

class TTestMainForm : public TMainForm {
  VX_COMPONENT(TTestMainForm, TMainForm)

 public:
  struct TMessage {
    std::u16string Text;
    TMsgDlgType Kind;
  };

  // The system the form believes it runs on, read from its creation on.
  static inline bool NextVista = true;
  TTestMainForm() { VistaOrLater = [] { return NextVista; }; }

  TModalResult ShowMessage(const std::u16string& Text, TMsgDlgType Kind,
                           TMsgDlgButtons) override {
    Messages.push_back({Text, Kind});
    if (Answers.empty()) return mrOk;
    const TModalResult answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  void OpenDocument(const std::u16string& FileName) override { Opened.push_back(FileName); }
  void StartProgram(const std::u16string& FileName, const std::u16string& CommandLine) override {
    Started.push_back(FileName + u" | " + CommandLine);
  }
  bool BrowseDirectory(std::u16string& Directory) override {
    Browsed.push_back(Directory);
    if (BrowseAnswers.empty()) return false;
    Directory = BrowseAnswers.front();
    BrowseAnswers.pop_front();
    return true;
  }
  bool ConfirmExit() override {
    ++ExitAsked;
    return ExitAnswer;
  }

  // The page shown now.
  int Page() const { return Wizard()->ActivePageIndex(); }
  void Next() { Wizard()->Next(); }

  std::deque<TModalResult> Answers;  // of the message boxes, OK when empty
  std::vector<TMessage> Messages;
  std::vector<std::u16string> Opened, Started, Browsed;
  std::deque<std::u16string> BrowseAnswers;
  int ExitAsked = 0;
  bool ExitAnswer = false;
};

namespace test {

// A scratch directory, the setup's resources from this test program, and a payload module
// of the engine tests (their directory is beside ours). The form is made by MakeForm, after
// the test has arranged what the installer finds (the registry, the start menu).
class MainFormTest : public TempDirTest {
 protected:
  explicit MainFormTest(const char16_t* Payload = u"payload_install")
      : TempDirTest("vx-main-"), Payload_(EngineModule(Payload)) {}
  static void SetUpTestSuite() {
    InitializeSetupForms();
    RegisterPublishedClass(TTestMainForm::StaticClassInfo());
  }
  void SetUp() override {
    TempDirTest::SetUp();
    Put("setup.exe", "stand-in");
    SetResourceModuleFileName(PathOf("setup.exe"));
  }
  void TearDown() override {
    Form.reset();
    SetNewLanguage(u"", lfNoThreadLocale | lfNoFormatSettings, u"");
    ReleaseLanguageFiles();
    SetResourceModuleFileName(u"");
    TempDirTest::TearDown();
  }
  static std::filesystem::path EngineModule(const std::u16string& Name) {
    return PayloadPath(Name).parent_path().parent_path() / "engine" / (Name + u".dll");
  }
  // Writes the satellites beside the stand-in executable, as the setup does at start.
  void ExtractSatellites() { ExtractLanguageFiles(xfDeleteAtExit, u"LANGUAGEDLL"); }
  TTestMainForm& MakeForm() {
    TTestMainForm::NextVista = Vista;
    Form = CreateForm<TTestMainForm>();
    Form->Show();
    return *Form;
  }

  // Held first and released last: the forms' installers read the product's uninstall entry.
  TFixedKeysLock Lock_;
  TComInit Com_;
  Payload Payload_;
  bool Vista = true;
  std::unique_ptr<TTestMainForm> Form;
};

}  // namespace test
}  // namespace vx
