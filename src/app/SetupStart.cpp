// <windows.h> first: LaUtils.h keeps MessageBox its own name.
#include <windows.h>

#include "app/SetupStart.h"

#include "localization/LaResource.h"
#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "ui/controls/Application.h"
#include "ui/controls/LaTranslator.h"
#include "update/LaProxy.h"
#include "win/WinCom.h"
#include "wizard/MainForm.h"
#include "wizard/SetupForms.h"

namespace vx {

int RunSetup(const TSetupStart& Start) {
  // Before any form, in the language active now: the built-in one.
  if (!IsWindows2000OrLater(Start.WindowsVersion())) {
    Start.ShowInformation(LoadResString(res::SWindows2000Required));
    return 1;
  }
  const TComInit com;
  // Documents read with external entities allowed fetch their URLs through the proxy.
  UseHttpForXmlIncludes();
  InitializeSetupForms();
  if (IsCurrentLanguageRightToLeft()) Application().SetBiDiMode(bdRightToLeft);
  TranslateKinds = tkStrings;
  // Beside the setup only where no one else can write: it may run elevated from a download
  // folder.
  const TLanguageFilesScope languages(xfSkipUnchanged | xfPrivateFolder, u"LANGUAGEDLL");
  // Switching languages from now on mirrors the forms when the writing direction changes.
  SetNewLanguage(GetCurrentLanguage(), lfMirrorLayouts, u"");
  Application().Initialize();
  try {
    Start.RunMainWindow();
  } catch (const EReadError&) {
    // The forms of the user's language cannot be read: its satellite is damaged. The
    // setup goes on in its built-in English rather than stopping before its first window.
    if (!IsLanguageFileLoaded()) throw;
    const std::u16string language = GetLanguageDisplayName(GetCurrentLanguage());
    SetNewLanguage(u"", lfMirrorLayouts, u"");
    Start.ShowInformation(Format(LoadResString(res::SLanguageFileDamaged), {language}));
    Start.RunMainWindow();
  }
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
