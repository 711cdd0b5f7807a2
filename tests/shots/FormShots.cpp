// Screenshots of every setup form in every language: run under Xvfb by `tools/vx shots`,
// which sets VX_SHOT_DIR and the DPI. Each form is shown, given time to paint, saved as
// <Form>_<LANG>.png and closed. Also shows the wizard with a second page and the exit
// dialog over the wizard, as a user meets them.
#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <iostream>

#include "localization/LaResource.h"
#include "shots/FormShot.h"
#include "shots/WinScreenshot.h"
#include "ui/WindowTestUtil.h"
#include "ui/controls/Application.h"
#include "ui/controls/Screen.h"
#include "ui/win/WinPeer.h"
#include "win/WinCom.h"
#include "wizard/BrowseDirectoryDialog.h"
#include "wizard/ExitSetupDialog.h"
#include "wizard/PasswordDialog.h"
#include "wizard/SetupForms.h"

namespace vx {

// The wizard frame with three pages (the test form of the form tests).
class TTestSetupWizard : public TSetupWizard {
  VX_COMPONENT(TTestSetupWizard, TSetupWizard)
};
VX_CLASS_INFO(TTestSetupWizard, {});

namespace {

// Lets the windows paint, then saves the form.
void Shoot(TCustomForm& Form, const std::u16string& Name) {
  Form.Show();
  test::SaveFormShot(Form, Name);
}

template <class T>
void ShootForm(const std::u16string& Name, const std::u16string& Language) {
  auto form = CreateForm<T>();
  Shoot(*form, Name + u"_" + Language);
}

int Run() {
  TComInit com;
  InitializeSetupForms();
  RegisterPublishedClass(TTestSetupWizard::StaticClassInfo());
  // Satellites go to a folder of our own, not next to the test program.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vxshots";
  std::filesystem::create_directories(dir);
  SetResourceModuleFileName((dir / "setup.exe").u16string());
  ExtractLanguageFiles(xfDeleteAtExit, u"LANGUAGEDLL");
  for (const char16_t* code : {u"", u"DEU", u"FIN", u"FRA", u"ARA"}) {
    if (!SetNewLanguage(code, lfMirrorLayouts, u"")) throw Exception(u"Cannot switch the language");
    const std::u16string language = *code ? code : u"EN";
    {
      auto wizard = CreateForm<TTestSetupWizard>();
      Shoot(*wizard, u"SetupWizard_" + language);
      wizard->Wizard()->Next();
      Shoot(*wizard, u"SetupWizardPage2_" + language);
      wizard->Hide();
    }
    ShootForm<TSetupDialog>(u"SetupDialog", language);
    ShootForm<TPasswordDialog>(u"PasswordDialog", language);
    ShootForm<TExitSetupDialog>(u"ExitSetupDialog", language);
    {
      auto browse = CreateForm<TBrowseDirectoryDialog>();
      browse->SetSelectedDirectory(u"C:\\windows\\system32");
      Shoot(*browse, u"BrowseDirectoryDialog_" + language);
      // A folder without a file-system path ("This PC"): OK is off.
      HWND tree = test::WindowOf(*browse->ShellTreeView());
      const HTREEITEM root = TreeView_GetRoot(tree);
      for (HTREEITEM item = TreeView_GetChild(tree, root); item;
           item = TreeView_GetNextSibling(tree, item)) {
        TreeView_SelectItem(tree, item);
        if (browse->SelectedDirectory().empty()) break;
      }
      Shoot(*browse, u"BrowseDirectoryDialogNoFolder_" + language);
    }
  }
  // A switch while the forms are open: German, then Arabic, then back to English.
  auto wizard = CreateForm<TTestSetupWizard>();
  wizard->Show();
  for (const char16_t* code : {u"DEU", u"ARA", u""}) {
    SetNewLanguage(code, lfMirrorLayouts, u"");
    Shoot(*wizard, u"SetupWizardLive_" + std::u16string(*code ? code : u"EN"));
  }
  SetNewLanguage(u"", 0, u"");
  ReleaseLanguageFiles();
  return 0;
}

}  // namespace
}  // namespace vx

int main() {
  try {
    return vx::Run();
  } catch (const std::exception& e) {
    std::cerr << "form shots: " << e.what() << "\n";
    return 1;
  }
}
