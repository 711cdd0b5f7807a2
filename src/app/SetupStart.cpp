// <windows.h> first: LaUtils.h keeps MessageBox its own name.
#include <windows.h>

#include "app/SetupStart.h"

#include "localization/LaResource.h"
#include "res/LaStrings.h"
#include "rtl/ResString.h"
#include "ui/Application.h"
#include "ui/LaTranslator.h"
#include "win/WinCom.h"
#include "wizard/MainForm.h"
#include "wizard/SetupForms.h"

namespace vx {

namespace {

// The satellites written at start are removed however the program ends.
class TLanguageFiles {
 public:
  TLanguageFiles() {
    // Beside the setup only where no one else can write: it may run elevated from a
    // download folder.
    ExtractLanguageFiles(xfSkipUnchanged | xfDeleteAtExit | xfPrivateFolder, u"LANGUAGEDLL");
  }
  ~TLanguageFiles() { ReleaseLanguageFiles(); }
  TLanguageFiles(const TLanguageFiles&) = delete;
  TLanguageFiles& operator=(const TLanguageFiles&) = delete;
};

}  // namespace

int RunSetup(const TSetupStart& Start) {
  // Before any form, in the language active now: the built-in one.
  if (!IsWindows2000OrLater(Start.WindowsVersion())) {
    Start.ShowInformation(LoadResString(res::SWindows2000Required));
    return 1;
  }
  const TComInit com;
  InitializeSetupForms();
  if (IsCurrentLanguageRightToLeft()) Application().SetBiDiMode(bdRightToLeft);
  TranslateKinds = tkStrings;
  const TLanguageFiles languages;
  // Switching languages from now on mirrors the forms when the writing direction changes.
  SetNewLanguage(GetCurrentLanguage(), lfMirrorLayouts, u"");
  Application().Initialize();
  Start.RunMainWindow();
  return 0;
}

TSetupStart SystemSetupStart() {
  TSetupStart start;
  start.ShowInformation = [](const std::u16string& Text) {
    MessageBox(Text, mtInformation, {mbOK});
  };
  start.RunMainWindow = [] {
    auto form = CreateForm<TMainForm>();
    Application().SetMainForm(form.get());
    Application().Run();
  };
  return start;
}

}  // namespace vx
