// Screenshots of every page of the main window, in both modes and every language: run under
// Xvfb by tools/screenshots, which sets VX_SHOT_DIR and the DPI.
//
//   main_form_shots.exe
//
// The normal setup uses the engine tests' payload_install.dll and finds an existing
// installation (an uninstall entry made for the run and removed after it); the package
// setup uses payload_package_install.dll. Pages are shown as the wizard reaches them (their
// preparations run), without installing anything: the install page shows a run at 40 %.
// Files are named <Mode>_<NN>_<Page>_<LANG>.png, the message boxes of the destination page
// and of failures Box_<What>_<LANG>.png; then the first page after live language switches,
// Switch_<N>_<LANG>.png.
#include <windows.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <utility>

#include "engine/LaInstaller.h"
#include "engine/LaSystemIntegration.h"
#include "localization/LaResource.h"
#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "shots/FormShot.h"
#include "shots/WinScreenshot.h"
#include "ui/WindowTestUtil.h"
#include "ui/controls/Application.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/ProgressBar.h"
#include "ui/win/WinPeer.h"
#include "win/WinCom.h"
#include "win/WinRegistry.h"
#include "wizard/MainForm.h"
#include "wizard/SetupForms.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// A payload module of the engine tests, beside this program's directory.
class TPayload {
 public:
  explicit TPayload(const char16_t* Name) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const fs::path path =
        fs::path(self).parent_path().parent_path() / "engine" / (std::u16string(Name) + u".dll");
    Module_ = LoadLibraryExW(path.wstring().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!Module_) throw Exception(u"Cannot load the payload " + path.u16string());
    SetPayloadModule(Module_);
  }
  ~TPayload() {
    SetPayloadModule(nullptr);
    FreeLibrary(Module_);
  }
  TPayload(const TPayload&) = delete;
  TPayload& operator=(const TPayload&) = delete;

 private:
  HMODULE Module_;
};

// An installation for the existing-installation page, for the life of the object.
class TExistingInstallation {
 public:
  explicit TExistingInstallation(const fs::path& Dir) : Dir_(Dir) {
    fs::create_directories(Dir / "Net");
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (registry.OpenKey(Key(), true)) {
      registry.WriteString(u"UninstallString", u"\"" + Dir.u16string() + u"\\VxUninstall.exe\"");
      registry.WriteString(u"InstallFolder", u"Vexilon 2008");
    }
  }
  ~TExistingInstallation() {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    registry.DeleteKey(Key());
    std::error_code ec;
    fs::remove_all(Dir_, ec);
  }
  TExistingInstallation(const TExistingInstallation&) = delete;
  TExistingInstallation& operator=(const TExistingInstallation&) = delete;

 private:
  static std::u16string Key() { return std::u16string(kUninstallRoot) + u"\\Vexilon 2008"; }
  fs::path Dir_;
};

void ShootPages(const std::u16string& Mode, const std::u16string& Language, bool Package) {
  auto form = CreateForm<TMainForm>();
  form->Show();
  TLaWizard& wizard = *form->Wizard();
  TPageControl& pages = *form->PageControl();
  for (int page = pgStart; page <= pgFinish; ++page) {
    // The package setup has neither a version check nor samples.
    if (Package && (page == pgCheck || page == pgSamples)) continue;
    wizard.GoToPage(page, false);
    form->UpdateControls();
    switch (page) {
      case pgSamples:
        form->Control<TCheckListBox>(u"SamplesCheckList")->SetItemIndex(0);
        form->LayoutSamplesPage();
        form->UpdateSamples();
        break;
      case pgDictionary:
        form->UpdateDictionaryButtons();
        break;
      case pgLanguages:
        form->UpdateLanguageButtons();
        break;
      case pgInstall:
        form->Control<TLabel>(u"ProgressBarLabel")
            ->SetText(Format(LoadResString(res::SInstallingFiles), {u".NET"}));
        form->Control<TProgressBar>(u"ProgressBar")->SetPosition(40);
        break;
      default:
        break;
    }
    const std::u16string number = page < 10 ? u"0" + IntToStr(page) : IntToStr(page);
    test::SaveFormShot(*form,
                       Mode + u"_" + number + u"_" + pages.Pages(page)->Name() + u"_" + Language);
    if (page == pgFinish) {
      // After an upgrade that kept samples the user had changed.
      form->Installer()->KeptChangedFiles = {
          u"C:\\Samples\\Net\\readme.txt", u"C:\\Samples\\Xml\\Country.vxp",
          u"C:\\Samples\\Xml\\Country.xml", u"C:\\Samples\\Vcl\\VxVcl.pas"};
      form->ShowKeptFiles();
      test::SaveFormShot(
          *form, Mode + u"_" + number + u"_" + pages.Pages(page)->Name() + u"Kept_" + Language);
      form->Installer()->KeptChangedFiles.clear();
    }
  }
  form->Hide();
}

// This process's visible message box, or nullptr.
HWND OwnMessageBox() {
  struct TFind {
    HWND Found = nullptr;
    static BOOL CALLBACK Each(HWND Window, LPARAM Param) {
      DWORD process = 0;
      GetWindowThreadProcessId(Window, &process);
      wchar_t name[16];
      if (process == GetCurrentProcessId() && IsWindowVisible(Window) &&
          GetClassNameW(Window, name, 16) && lstrcmpW(name, L"#32770") == 0) {
        reinterpret_cast<TFind*>(Param)->Found = Window;
        return FALSE;
      }
      return TRUE;
    }
  } find;
  EnumWindows(&TFind::Each, reinterpret_cast<LPARAM>(&find));
  return find.Found;
}

// Runs Show, which opens a message box, and saves the box once it has painted, then closes
// it: Box_<Name>_<LANG>.png.
void ShootMessageBox(const std::u16string& Name, const std::function<void()>& Show) {
  auto step = std::make_shared<std::function<void(int)>>();
  *step = [Name, step](int Tries) {
    HWND box = OwnMessageBox();
    if (!box) {
      if (Tries > 0) test::Later([step, Tries] { (*step)(Tries - 1); });
      return;
    }
    RedrawWindow(box, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SaveScreenshot(box, u"Box_" + Name);
    std::wcout << reinterpret_cast<const wchar_t*>(Name.c_str()) << L".png\n";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  };
  test::Later([step] { (*step)(200); });
  Show();
  *step = nullptr;  // no longer wanted, and no cycle left behind
}

// The messages of the destination page and of a failed run or language switch, as the user
// sees them.
void ShootMessages(const std::u16string& Language) {
  TPayload payload(u"payload_install");
  auto form = CreateForm<TMainForm>();
  form->Show();
  form->FreeSpaceOf = [](const std::u16string&) { return int64_t{-1}; };
  auto* edit = form->Control<TEdit>(u"InstallDirectoryEdit");
  const std::pair<const char16_t*, std::u16string> destinations[] = {
      {u"DeviceName", u"C:\\Apps\\NUL"},
      {u"InvalidCharacter", u"C:\\Apps\\Vexilon <2008>"},
      {u"PathTooLong", u"C:\\" + std::u16string(240, u'x')},
  };
  for (const auto& [name, typed] : destinations) {
    edit->SetText(typed);
    ShootMessageBox(std::u16string(name) + u"_" + Language,
                    [&form] { form->DestinationPageAccepted(); });
  }
  const std::pair<const char16_t*, std::u16string> others[] = {
      {u"OutOfMemory",
       Format(LoadResString(res::SSetupFailed), {LoadResString(res::SOutOfMemory)})},
      {u"LanguageNotSwitched", LoadResString(res::SLanguageNotSwitched)},
      {u"LanguageFileDamaged",
       Format(LoadResString(res::SLanguageFileDamaged), {GetLanguageDisplayName(u"DEU")})},
  };
  for (const auto& [name, text] : others)
    ShootMessageBox(std::u16string(name) + u"_" + Language,
                    [&form, &text] { form->ShowMessage(text, mtError, TMsgDlgButtons{mbOK}); });
  form->Hide();
}

// The first page after the user picked each language in turn from its list, as a live switch
// leaves it (the window mirrored and back, every text and list rebuilt):
// Switch_<N>_<LANG>.png.
void ShootLiveSwitches() {
  TPayload payload(u"payload_install");
  auto form = CreateForm<TMainForm>();
  form->Show();
  auto* list = form->Control<TListBox>(u"LanguageList");
  int step = 0;
  for (const char16_t* code : {u"ARA", u"DEU", u"ARA", u"FIN", u"EN"}) {
    int index = -1;
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (static_cast<TLanguageListItem*>(list->Items()->Objects(i))->Code == code) index = i;
    if (index < 0) throw Exception(u"The language list has no " + std::u16string(code));
    list->Select(index);
    test::SaveFormShot(*form, u"Switch_" + IntToStr(++step) + u"_" + code);
  }
  form->Hide();
}

int Run() {
  TComInit com;
  InitializeSetupForms();
  TMainForm::SystemVistaOrLater() = [] { return true; };
  const fs::path dir = fs::temp_directory_path() / "vxmainshots";
  fs::create_directories(dir);
  SetResourceModuleFileName((dir / "setup.exe").u16string());
  ExtractLanguageFiles(xfDeleteAtExit, u"LANGUAGEDLL");
  for (const char16_t* code : {u"", u"DEU", u"FIN", u"FRA", u"ARA"}) {
    if (!SetNewLanguage(code, lfMirrorLayouts, u"")) throw Exception(u"Cannot switch the language");
    const std::u16string language = *code ? code : u"EN";
    {
      TPayload payload(u"payload_install");
      TExistingInstallation existing(dir / "Existing");
      ShootPages(u"Setup", language, false);
    }
    {
      TPayload payload(u"payload_package_install");
      ShootPages(u"Package", language, true);
    }
    ShootMessages(language);
  }
  if (!SetNewLanguage(u"", lfMirrorLayouts, u"")) throw Exception(u"Cannot switch the language");
  ShootLiveSwitches();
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
    std::cerr << "main form shots: " << e.what() << "\n";
    return 1;
  }
}
