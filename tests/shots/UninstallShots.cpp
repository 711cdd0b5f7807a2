// Screenshots of the uninstaller's pages in every language: run under Xvfb by
// tools/screenshots, which sets VX_SHOT_DIR and the DPI.
//
//   uninstall_shots.exe
//
// Each language removes a small installation of its own: the confirmation, the removal at
// 40 % and the result, which keeps a file the user changed and one that is in use, then
// the result of a log with a record that points outside. Files are named
// Uninstall_<NN>_<Page>_<LANG>.png.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/LaUninstallFile.h"
#include "localization/LaResource.h"
#include "rtl/Exception.h"
#include "shots/FormShot.h"
#include "shots/WinScreenshot.h"
#include "ui/controls/Application.h"
#include "ui/controls/ProgressBar.h"
#include "ui/win/WinPeer.h"
#include "uninstall/UninstallForm.h"
#include "win/WinCom.h"
#include "win/WinHandle.h"
#include "win/WinString.h"
#include "wizard/SetupForms.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& File, const char* Text) {
  std::ofstream(File, std::ios::binary) << Text;
}

// A small installation in Dir with its log, and the log's Extra record.
std::u16string MakeInstallation(const fs::path& Dir, const char16_t* Extra = nullptr) {
  fs::remove_all(Dir);
  fs::create_directories(Dir / "Help");
  for (const char* name : {"Vexilon.exe", "VxUninstall.exe", "Vexilon.chm"})
    Write(Dir / name, "MZ");
  Write(Dir / "Help" / "Glossary.txt", "the user's version");
  const std::u16string app = Dir.u16string();
  TLaUninstallFile log;
  log.SetFileName(app + u"\\VxUninstall.dat");
  for (const char16_t* line : {u"file;Vexilon.exe", u"file;Vexilon.chm", u"dir;Help",
                               u"file;Help\\Glossary.txt;20081018120000"})
    log.Add(line);
  if (Extra) log.Add(Extra);
  log.Save();
  return app;
}

std::unique_ptr<TUninstallForm> MakeForm(const std::u16string& App) {
  auto uninstaller = std::make_unique<TLaUninstaller>(App);
  if (!uninstaller->Prepare()) throw Exception(u"No log in " + App);
  auto form = CreateForm<TUninstallForm>();
  form->SetUninstaller(std::move(uninstaller));
  form->Show();
  return form;
}

void ShootPages(const fs::path& Dir, const std::u16string& Language) {
  const std::u16string app = MakeInstallation(Dir);
  {
    auto form = MakeForm(app);
    test::SaveFormShot(*form, u"Uninstall_01_Confirm_" + Language);
    // As during the removal: the wizard's buttons are off.
    form->Wizard()->GoToPage(upRemove, false);
    form->Wizard()->SetEnabled(false);
    form->Control<TProgressBar>(u"ProgressBar")->SetPosition(40);
    test::SaveFormShot(*form, u"Uninstall_02_Remove_" + Language);
  }
  {
    auto form = MakeForm(app);
    // The program is running: its file stays.
    THandle open(CreateFileW(AsWide(app + u"\\Vexilon.exe"), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr));
    form->NextButton()->Click();
    test::SaveFormShot(*form, u"Uninstall_03_Result_" + Language);
  }
  {
    // A record that points outside the installation, at a file that is there: refused.
    Write(Dir.parent_path() / "Elsewhere.txt", "someone's");
    auto form = MakeForm(MakeInstallation(Dir, u"file;..\\Elsewhere.txt"));
    form->NextButton()->Click();
    test::SaveFormShot(*form, u"Uninstall_04_Refused_" + Language);
    fs::remove(Dir.parent_path() / "Elsewhere.txt");
  }
}

int Run() {
  TComInit com;
  InitializeSetupForms();
  RegisterUninstallForm();
  const fs::path dir = fs::temp_directory_path() / "vxuninstallshots";
  fs::create_directories(dir);
  SetResourceModuleFileName((dir / "VxUninstall.exe").u16string());
  ExtractLanguageFiles(xfDeleteAtExit, u"LANGUAGEDLL");
  for (const char16_t* code : {u"", u"DEU", u"FIN", u"FRA", u"ARA"}) {
    if (!SetNewLanguage(code, lfMirrorLayouts, u"")) throw Exception(u"Cannot switch the language");
    ShootPages(dir / "App", *code ? code : u"EN");
  }
  SetNewLanguage(u"", 0, u"");
  ReleaseLanguageFiles();
  fs::remove_all(dir / "App");
  return 0;
}

}  // namespace
}  // namespace vx

int main() {
  try {
    return vx::Run();
  } catch (const std::exception& e) {
    std::cerr << "uninstall shots: " << e.what() << "\n";
    return 1;
  }
}
