// VexilonSetup.exe entry point: the setup's resources and satellites, then the main wizard
// window until it closes.
#include <windows.h>

#include "localization/LaResource.h"
#include "localization/LaUtils.h"
#include "rtl/Exception.h"
#include "ui/Application.h"
#include "ui/LaTranslator.h"
#include "win/WinCom.h"
#include "win/WinSafeLoad.h"
#include "wizard/MainForm.h"
#include "wizard/SetupForms.h"

namespace {

// The satellites written at start are removed however the program ends.
class TLanguageFiles {
 public:
  TLanguageFiles() {
    vx::ExtractLanguageFiles(vx::xfSkipUnchanged | vx::xfDeleteAtExit, u"LANGUAGEDLL");
  }
  ~TLanguageFiles() { vx::ReleaseLanguageFiles(); }
  TLanguageFiles(const TLanguageFiles&) = delete;
  TLanguageFiles& operator=(const TLanguageFiles&) = delete;
};

int Run() {
  const vx::TComInit com;
  vx::InitializeSetupForms();
  if (vx::IsCurrentLanguageRightToLeft()) vx::Application().SetBiDiMode(vx::bdRightToLeft);
  vx::TranslateKinds = vx::tkStrings;
  const TLanguageFiles languages;
  // Switching languages from now on mirrors the forms when the writing direction changes.
  vx::SetNewLanguage(vx::GetCurrentLanguage(), vx::lfMirrorLayouts, u"");
  vx::Application().Initialize();
  auto form = vx::CreateForm<vx::TMainForm>();
  vx::Application().SetMainForm(form.get());
  vx::Application().Run();
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Before anything loads a DLL: the setup may run elevated from a download folder.
  vx::RestrictDllSearch();
  try {
    return Run();
  } catch (const std::exception& e) {
    vx::Application().HandleException(e);
    return 1;
  }
}
