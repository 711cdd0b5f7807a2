#include "wizard/MainForm.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

#include "foundation/LaString.h"
#include "localization/LaLocaleData.h"
#include "localization/LaResource.h"
#include "res/LaStrings.h"
#include "rtl/DateTime.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "ui/controls/Application.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Screen.h"
#include "update/UpdateCheck.h"
#include "win/MessagePump.h"
#include "win/WinResources.h"
#include "win/WinString.h"
#include "wizard/BrowseDirectoryDialog.h"
#include "wizard/RunningPrograms.h"

namespace vx {

extern const TTypeInfo kTypeCloseQueryEvent;

VX_CLASS_INFO(
    TMainForm, {},
    {
        prop::Method<&TMainForm::FormDestroy>(u"FormDestroy", kTypeNotifyEvent),
        prop::Method<&TMainForm::LanguageListClick>(u"LanguageListClick", kTypeNotifyEvent),
        prop::Method<&TMainForm::ExistingGroupClick>(u"ExistingGroupClick", kTypeNotifyEvent),
        prop::Method<&TMainForm::CheckButtonClick>(u"CheckButtonClick", kTypeNotifyEvent),
        prop::Method<&TMainForm::WizardValidatePage>(u"WizardValidatePage",
                                                     kTypeLaWizardValidateEvent),
        prop::Method<&TMainForm::WizardBeforeNext>(u"WizardBeforeNext", kTypeLaWizardValidateEvent),
        prop::Method<&TMainForm::WizardNext>(u"WizardNext", kTypeLaWizardNextEvent),
        prop::Method<&TMainForm::WizardAfterNext>(u"WizardAfterNext", kTypeNotifyEvent),
        prop::Method<&TMainForm::WizardPageChange>(u"WizardPageChange", kTypeLaWizardChangeEvent),
        prop::Method<&TMainForm::WizardFinish>(u"WizardFinish", kTypeNotifyEvent),
        prop::Method<&TMainForm::SamplesCheckListClick>(u"SamplesCheckListClick", kTypeNotifyEvent),
        prop::Method<&TMainForm::SamplesCheckListClickCheck>(u"SamplesCheckListClickCheck",
                                                             kTypeNotifyEvent),
        prop::Method<&TMainForm::SamplesCheckAllButtonClick>(u"SamplesCheckAllButtonClick",
                                                             kTypeNotifyEvent),
        prop::Method<&TMainForm::SamplesUncheckAllButtonClick>(u"SamplesUncheckAllButtonClick",
                                                               kTypeNotifyEvent),
        prop::Method<&TMainForm::DictionaryCheckListClickCheck>(u"DictionaryCheckListClickCheck",
                                                                kTypeNotifyEvent),
        prop::Method<&TMainForm::DictionaryCheckAllButtonClick>(u"DictionaryCheckAllButtonClick",
                                                                kTypeNotifyEvent),
        prop::Method<&TMainForm::DictionaryUncheckAllButtonClick>(
            u"DictionaryUncheckAllButtonClick", kTypeNotifyEvent),
        prop::Method<&TMainForm::LanguagesCheckListClick>(u"LanguagesCheckListClick",
                                                          kTypeNotifyEvent),
        prop::Method<&TMainForm::LanguagesCheckAllButtonClick>(u"LanguagesCheckAllButtonClick",
                                                               kTypeNotifyEvent),
        prop::Method<&TMainForm::LanguagesUncheckAllButtonClick>(u"LanguagesUncheckAllButtonClick",
                                                                 kTypeNotifyEvent),
        prop::Method<&TMainForm::InstallDirectoryEditChange>(u"InstallDirectoryEditChange",
                                                             kTypeNotifyEvent),
        prop::Method<&TMainForm::InstallDirectoryButtonClick>(u"InstallDirectoryButtonClick",
                                                              kTypeNotifyEvent),
        prop::Method<&TMainForm::UsePersonalDirectoryCheckClick>(u"UsePersonalDirectoryCheckClick",
                                                                 kTypeNotifyEvent),
        prop::Method<&TMainForm::PersonalDirectoryEditChange>(u"PersonalDirectoryEditChange",
                                                              kTypeNotifyEvent),
        prop::Method<&TMainForm::PersonalDirectoryButtonClick>(u"PersonalDirectoryButtonClick",
                                                               kTypeNotifyEvent),
        prop::Method<&TMainForm::InstallSamplesToPersonalDirectoryCheckClick>(
            u"InstallSamplesToPersonalDirectoryCheckClick", kTypeNotifyEvent),
        prop::Method<&TMainForm::ProgramFolderEditChange>(u"ProgramFolderEditChange",
                                                          kTypeNotifyEvent),
        prop::Method<&TMainForm::ExistingFoldersListClick>(u"ExistingFoldersListClick",
                                                           kTypeNotifyEvent),
    });

std::u16string ProductName() {
  return Format(u"%s %d", {u"Vexilon", kProductYear});
}

namespace {

// The check button's side of the "Check Version" page.
class TCheckPage : public TCheckVersionPage {
 public:
  explicit TCheckPage(TMainForm& Form) : Form_(Form) {}
  void SetCheckEnabled(bool Enabled) override {
    if (auto* button = Form_.Control<TButton>(u"CheckButton")) button->SetEnabled(Enabled);
  }
  void SetResultText(const std::u16string& Text) override {
    if (auto* label = Form_.Control<TLabel>(u"CheckResultLabel")) label->SetText(Text);
  }
  void ShowResult() override {
    if (auto* label = Form_.Control<TLabel>(u"CheckResultLabel")) label->SetVisible(true);
  }

 private:
  TMainForm& Form_;
};

// A licence text as the payload holds it: a byte-order mark says UTF-8 or UTF-16, else it
// is in the system's 8-bit code page.
std::u16string DecodeLicense(const std::string& Bytes) {
  const auto starts = [&](std::string_view Mark) { return Bytes.rfind(Mark, 0) == 0; };
  if (starts("\xEF\xBB\xBF")) return TLaString::ToUnicode(Bytes.substr(3), CP_UTF8);
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    const bool big = Bytes[0] == '\xFE';
    std::u16string text;
    for (size_t i = 2; i + 1 < Bytes.size(); i += 2) {
      const auto a = static_cast<uint8_t>(Bytes[i]), b = static_cast<uint8_t>(Bytes[i + 1]);
      text += static_cast<char16_t>(big ? (a << 8 | b) : (b << 8 | a));
    }
    return text;
  }
  return TLaString::ToUnicode(Bytes, CP_ACP);
}

}  // namespace

std::function<bool()>& TMainForm::SystemVistaOrLater() {
  static std::function<bool()> hook = [] { return IsVistaOrLater(); };
  return hook;
}

std::function<bool(std::vector<TProcessEntry>&)>& TMainForm::SystemRunningProcesses() {
  static std::function<bool(std::vector<TProcessEntry>&)> hook =
      [](std::vector<TProcessEntry>& Processes) { return vx::RunningProcesses(Processes); };
  return hook;
}

TMainForm::TMainForm()
    : VistaOrLater(SystemVistaOrLater()), RunningProcesses(SystemRunningProcesses()) {}

TMainForm::~TMainForm() {
  // FormDestroy is ours: it must run while the installer and the rest still exist.
  DoDestroy();
}

bool TMainForm::HasExistingInstallation() const {
  return Installer_ && !Installer_->ExistingDirectory.empty();
}

bool TMainForm::PackageMode() const {
  return Installer_ && Installer_->PackageMode;
}

int TMainForm::ExistingAction() const {
  if (!HasExistingInstallation()) return 2;
  const auto* group = Control<TRadioGroup>(u"ExistingGroup");
  const int index = group ? group->ItemIndex() : 0;
  return index >= 0 && index <= 2 ? index : 0;
}

void TMainForm::SetCaptionOf(std::u16string_view Name, const std::u16string& Text) {
  if (auto* control = Control<TControl>(Name)) control->SetText(Text);
}

void TMainForm::SetVisibleOf(std::u16string_view Name, bool Visible) {
  if (auto* control = Control<TControl>(Name)) control->SetVisible(Visible);
}

void TMainForm::FormCreate(TObject* Sender) {
  TSetupWizard::FormCreate(Sender);
  SetCaptionOf(u"VersionLabel", SetupVersionText());
  Installer_ = std::make_unique<TInstaller>();
  FillLanguageList(true);
  auto* list = Control<TListBox>(u"LanguageList");
  if (list) {
    SelectCurrentLanguage();
    const bool several = list->Items()->Count() > 1;
    SetVisibleOf(u"LanguageGroup", several);
    if (!several)
      if (auto* label = Control<TLabel>(u"StartLabel"))
        if (auto* page = Control<TWinControl>(u"StartSheet")) label->SetWidth(page->ClientWidth());
  }
  std::u16string programFiles = GetSpecialFolder(CSIDL_PROGRAM_FILES);
  if (programFiles.empty()) programFiles = u"C:\\Program Files";
  if (auto* edit = Control<TEdit>(u"InstallDirectoryEdit"))
    edit->Change(IncludeBackslash(programFiles) + ProductName());  // as if typed
  const bool vista = VistaOrLater();
  for (const char16_t* name :
       {u"UsePersonalDirectoryLabel", u"UsePersonalDirectoryCheck", u"PersonalDirectoryLabel",
        u"PersonalDirectoryEdit", u"PersonalDirectoryButton",
        u"InstallSamplesToPersonalDirectoryCheck"})
    if (!vista) SetVisibleOf(name, false);
  FillExistingFolders();
  SetCaptionOf(u"ProgressBarLabel", u"");
  ApplyLanguage();
}

void TMainForm::SelectCurrentLanguage() {
  auto* list = Control<TListBox>(u"LanguageList");
  if (!list) return;
  // Exactly the current language; the built-in English is "EN".
  const std::u16string current = IsLanguageFileLoaded() ? GetCurrentLanguage() : u"EN";
  list->SetItemIndex(-1);
  for (int i = 0; i < list->Items()->Count(); ++i)
    if (static_cast<TLanguageListItem*>(list->Items()->Objects(i))->Code == current)
      list->SetItemIndex(i);
  if (list->Items()->Count() > 0 && list->ItemIndex() < 0) list->SetItemIndex(0);
}

void TMainForm::FormShow(TObject* Sender) {
  TSetupWizard::FormShow(Sender);
  if (IsCurrentLanguageRightToLeft()) Application().SetBiDiMode(bdRightToLeft);
  std::vector<TProcessEntry> processes;
  if (!RunningProcesses || !RunningProcesses(processes)) return;
  const TRunningConflict conflict =
      FindRunningConflict(processes, GetCurrentProcessId(), GetExeFileName());
  if (conflict == TRunningConflict::None) return;
  ShowMessage(LoadResString(conflict == TRunningConflict::Application
                                ? res::SApplicationRunning
                                : res::SAnotherSetupRunning),
              mtInformation, {mbOK});
  // No modal result: the form closes without asking to confirm.
  SetModalResult(mrNone);
  Close();
}

void TMainForm::FormDestroy(TObject*) {
  Installer_.reset();
}

void TMainForm::FillLanguageList(bool Sorted) {
  auto* list = Control<TListBox>(u"LanguageList");
  if (!list) return;
  TStringList& items = *list->Items();
  std::u16string selected = u"EN";
  if (list->ItemIndex() >= 0)
    selected = static_cast<TLanguageListItem*>(items.Objects(list->ItemIndex()))->Code;
  items.SetOwnsObjects(true);
  items.SetSorted(false);
  items.Clear();
  std::vector<std::u16string> codes{u"EN"};
  std::vector<TAvailableLanguage> available;
  GetAvailableLanguages(available, u"");
  for (const TAvailableLanguage& language : available) codes.push_back(language.Code);
  {
    // The window is filled once, with every entry in its order.
    const TStringListUpdate update(items);
    for (const std::u16string& code : codes) {
      const std::u16string name = GetLanguageDisplayName(code);
      items.AddObject(name, std::make_unique<TLanguageListItem>(code, name));
    }
    if (Sorted) items.SetSorted(true);
  }
  list->SetItemIndex(-1);
  for (int i = 0; i < items.Count(); ++i)
    if (static_cast<TLanguageListItem*>(items.Objects(i))->Code == selected) {
      list->SetItemIndex(i);
      break;
    }
}

void TMainForm::BindInstallerEvents() {
  Installer_->OnComponent = [this](TObject*, TLaInstallComponent* Component) {
    SetCaptionOf(u"ProgressBarLabel",
                 Component->Caption.empty()
                     ? LoadResString(res::SInstallingApplication)
                     : Format(LoadResString(res::SInstallingFiles), {Component->Caption}));
  };
  Installer_->OnStatus = [this](TObject*, const std::u16string& Text) {
    SetCaptionOf(u"ProgressBarLabel", Text);
  };
  Installer_->OnFile = [this](TObject* Sender, const std::u16string& ResourceName, bool& Skip,
                              const std::u16string& FileName) {
    FilterFile(Sender, ResourceName, Skip, FileName);
  };
}

void TMainForm::ApplyLicenseText() {
  auto* memo = Control<TMemo>(u"LicenseMemo");
  if (!memo) return;
  std::u16string name = u"LICENSETEXT";
  // The built-in English has the plain text.
  const std::u16string language = IsLanguageFileLoaded() ? GetCurrentLanguage() : u"";
  if (!language.empty()) {
    // The language's own text: for a country's locale ("DE_DE") the country's, else the
    // language's ("DE"), which is what a payload usually carries.
    const std::u16string iso = AnsiUpperCase(LocaleToIsoCode(LanguageCodeToLocale(language)));
    for (const std::u16string& own :
         {u"LICENSETEXT_" + iso, u"LICENSETEXT_" + iso.substr(0, iso.find(u'_'))})
      if (!iso.empty() && TLaInstaller::HasArchive(own)) {
        name = own;
        break;
      }
  }
  std::u16string text;
  if (TLaInstaller::HasArchive(name)) {
    std::unique_ptr<TStream> stream = TLaInstaller::OpenArchive(name);
    std::string bytes(static_cast<size_t>(stream->Size()), '\0');
    stream->ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    text = DecodeLicense(bytes);
  }
  memo->Lines()->SetText(text);
}

void TMainForm::ApplyModeTexts() {
  std::u16string first, last;
  if (PackageMode()) {
    Wizard()->SetCaption(
        Format(LoadResString(res::SPackageSetupCaption), {IntToStr(kProductYear)}));
    first = LoadResString(res::SPackageWelcome);
    last = Format(LoadResString(res::SPackageDetails),
                  {Installer_->PackageDescription, Installer_->PackageAuthor,
                   DateTimeToStr(Installer_->PackageCreated)});
    SetCaptionOf(u"CompleteLabel2", LoadResString(res::SPackageComplete));
    SetVisibleOf(u"ApplicationCheck", false);
    SetVisibleOf(u"ReadmeCheck", false);
    if (auto* check = Control<TCheckBox>(u"ReadmeCheck")) check->SetChecked(false);
  } else {
    Wizard()->SetCaption(Format(LoadResString(res::SSetupCaption), {ProductName()}));
    first = LoadResString(res::SWelcome);
  }
  SetCaptionOf(u"StartLabel", first + u"\r\n\r\n" + LoadResString(res::SExitPrograms) +
                                  u"\r\n\r\n" + LoadResString(res::SClickCancel) + u"\r\n\r\n" +
                                  last);
}

void TMainForm::ApplyLanguage() {
  LocaleDatas().Fill();
  FillLanguageList(false);
  for (const char16_t* name : {u"SamplesCheckList", u"DictionaryCheckList", u"LanguagesCheckList"})
    if (auto* list = Control<TCheckListBox>(name)) list->SetSorted(true);
  Installer_ = std::make_unique<TInstaller>();
  BindInstallerEvents();
  SetCaptionOf(u"CompanyAddressLabel", LoadResString(res::SCompanyAddress));
  SetCaptionOf(u"VersionLabel", SetupVersionText());
  SetCaptionOf(u"CompanyNameLabel", CompanyName(GetCurrentLanguage()));
  if (HasExistingInstallation())
    SetCaptionOf(u"ExistingDirectoryLabel",
                 Format(LoadResString(res::SExistingDirectory), {Installer_->ExistingDirectory}));
  const auto& version = Installer_->ExistingVersion;
  SetCaptionOf(u"ExistingVersionLabel",
               version[0] < 1
                   ? LoadResString(res::SUnknownVersion)
                   : Format(LoadResString(res::SExistingVersion),
                            {Format(u"%d.%d.%d", {version[0], version[1], version[2]})}));
  ApplyLicenseText();
  ApplyModeTexts();
  if (auto* samples = Control<TCheckListBox>(u"SamplesCheckList")) {
    if (PackageMode()) {
      samples->Items()->Clear();
    } else {
      FillSamples();
    }
  }
  if (auto* list = Control<TCheckListBox>(u"DictionaryCheckList"))
    FillComponentLanguages(u"SPELLCHECK", *list, u"");
  if (auto* list = Control<TCheckListBox>(u"LanguagesCheckList"))
    FillComponentLanguages(u"LANGUAGEFILES", *list, u"en");
  UpdateDefaultLanguages();
  if (!VistaOrLater()) SetVisibleOf(u"InstallSamplesToPersonalDirectoryCheck", false);
}

void TMainForm::LanguageListClick(TObject*) {
  auto* list = Control<TListBox>(u"LanguageList");
  if (!list || list->ItemIndex() < 0) return;
  const std::u16string code =
      static_cast<TLanguageListItem*>(list->Items()->Objects(list->ItemIndex()))->Code;
  // Every control is renamed, restyled and (between writing directions) moved: painted
  // once, at the end.
  const TFormUpdate update(*this);
  // With the mirroring program start turned on: Arabic lays the window out right to left.
  if (!SetNewLanguage(code == u"EN" ? u"" : code, GetSwitchFlags() | lfMirrorLayouts, u"")) {
    // Every window still speaks the language before, and the list says so.
    SelectCurrentLanguage();
    ShowMessage(LoadResString(res::SLanguageNotSwitched), mtError, TMsgDlgButtons{mbOK});
    return;
  }
  ApplyLanguage();
  if (!SameText(DefaultLanguageCode(), code)) SelectDefaultLanguage(code);
}

void TMainForm::ExistingGroupClick(TObject*) {
  UpdateControls();
}

void TMainForm::CheckButtonClick(TObject*) {
  TCheckPage page(*this);
  vx::CheckButtonClick(page);
}

void TMainForm::WizardValidatePage(TObject*, int Page, bool& Valid) {
  if (Page == pgDestination) Valid = DestinationPageValid();
  if (Page == pgFolder) Valid = FolderPageValid();
}

void TMainForm::TakeExistingChoices() {
  // The packs, dictionaries and languages the existing installation has, exactly.
  if (auto* samples = Control<TCheckListBox>(u"SamplesCheckList"))
    for (int i = 0; i < samples->Items()->Count(); ++i) {
      auto* component = static_cast<TLaVisibleComponent*>(samples->Items()->Objects(i));
      samples->SetChecked(i, Installer_->InstalledSamples.IndexOf(component->Directory) >= 0);
    }
  if (auto* list = Control<TCheckListBox>(u"DictionaryCheckList"))
    for (int i = 0; i < list->Items()->Count(); ++i) {
      const auto* code = static_cast<TLanguageCode*>(list->Items()->Objects(i));
      list->SetChecked(i, Installer_->IndexOfInstalledDictionary(code->Code) >= 0);
    }
  if (auto* list = Control<TCheckListBox>(u"LanguagesCheckList"))
    for (int i = 0; i < list->Items()->Count(); ++i) {
      const auto* code = static_cast<TLanguageCode*>(list->Items()->Objects(i));
      // English, whatever its place after sorting, is always installed.
      if (code->Code == u"en") continue;
      list->SetChecked(i, Installer_->IndexOfInstalledLanguage(code->Code) >= 0);
    }
  if (!Installer_->ExistingDirectory.empty())
    if (auto* edit = Control<TEdit>(u"InstallDirectoryEdit"))
      edit->Change(Installer_->ExistingDirectory);
  // An installation that recorded no program folder gets the default one: the upgrade
  // route never shows the folder page, and an empty folder would put the shortcuts into the
  // root of the Programs menu.
  SetProgramFolder(Installer_->ProgramFolder.empty() ? DefaultProgramFolder()
                                                     : Installer_->ProgramFolder);
  UpdateDefaultLanguages();
}

void TMainForm::WizardBeforeNext(TObject*, int Page, bool& Valid) {
  switch (Page) {
    case pgExisting:
      Installer_->InstallAction = static_cast<uint8_t>(ExistingAction());
      if (ExistingAction() == 2) {
        // Always from the product name: Back and a second choice find the same free names.
        Installer_->ProductKey = TInstaller::UniqueUninstallKey(Installer_->GetProductName());
        if (auto* edit = Control<TEdit>(u"InstallDirectoryEdit"))
          edit->Change(TInstaller::UniqueDirectoryName(edit->Text()));
      } else {
        Installer_->ProductKey = Installer_->GetProductName();
        TakeExistingChoices();
      }
      break;
    case pgLicense:
      // The upgrade goes straight to the installation: its space is checked here.
      if (!PackageMode() && ExistingAction() == 0) Valid = SpaceAccepted();
      break;
    case pgDestination:
      Valid = DestinationPageAccepted();
      break;
    default:
      break;
  }
}

void TMainForm::WizardNext(TObject*, int Page, int& NextPage) {
  const int dictionaries = Control<TCheckListBox>(u"DictionaryCheckList")
                               ? Control<TCheckListBox>(u"DictionaryCheckList")->Items()->Count()
                               : 0;
  const int languages = Control<TCheckListBox>(u"LanguagesCheckList")
                            ? Control<TCheckListBox>(u"LanguagesCheckList")->Items()->Count()
                            : 1;
  const int samples = Control<TCheckListBox>(u"SamplesCheckList")
                          ? Control<TCheckListBox>(u"SamplesCheckList")->Items()->Count()
                          : 0;
  switch (Page) {
    case pgStart:
      NextPage = !PackageMode() ? pgCheck : HasExistingInstallation() ? pgExisting : pgLicense;
      break;
    case pgCheck:
      NextPage = HasExistingInstallation() ? pgExisting : pgLicense;
      break;
    case pgExisting:
      NextPage = pgLicense;
      break;
    case pgLicense:
      if (PackageMode()) {
        NextPage = dictionaries > 0 ? pgDictionary : languages < 2 ? pgDestination : pgLanguages;
      } else if (ExistingAction() == 0) {
        NextPage = pgInstall;
      } else {
        NextPage = samples > 0 ? pgSamples : dictionaries > 0 ? pgDictionary : pgLanguages;
      }
      break;
    case pgSamples:
      NextPage = dictionaries == 0 ? pgLanguages : pgDictionary;
      break;
    case pgDictionary:
      NextPage = languages <= 1 ? pgDestination : pgLanguages;
      break;
    case pgLanguages:
      NextPage = pgDestination;
      break;
    case pgDestination:
      NextPage = pgFolder;
      break;
    case pgFolder:
      NextPage = pgInstall;
      break;
    case pgInstall:
      NextPage = pgFinish;
      break;
    default:
      break;
  }
}

void TMainForm::WizardAfterNext(TObject*) {
  UpdateControls();
  switch (Wizard()->ActivePageIndex()) {
    case pgSamples:
      if (auto* list = Control<TCheckListBox>(u"SamplesCheckList"))
        if (list->Items()->Count() > 0) list->SetItemIndex(0);
      UpdateSamples();
      break;
    case pgDictionary:
      if (auto* list = Control<TCheckListBox>(u"DictionaryCheckList"))
        if (list->Items()->Count() > 0) list->SetItemIndex(0);
      UpdateDictionaryButtons();
      break;
    case pgLanguages:
      UpdateLanguageButtons();
      break;
    case pgInstall:
      RunInstallation();
      break;
    case pgFinish:
      SetVisibleOf(u"ReadmeCheck", FileExists(GetReadmeFileName()));
      ShowKeptFiles();
      // The read-me check box may have had the focus and gone.
      KeepFocusOnPage();
      break;
    default:
      break;
  }
}

void TMainForm::WizardPageChange(TObject*, int) {
  const int page = Wizard()->ActivePageIndex();
  TButton* cancel = CancelButton();
  if (page == pgLicense) {
    Wizard()->SetNextText(LoadResString(res::SLicenseYes));
    if (cancel) cancel->SetText(LoadResString(res::SLicenseNo));
  } else {
    Wizard()->SetNextText(LoadResString(res::SWizardNext));
    if (cancel) cancel->SetText(LoadResString(res::SCancel));
  }
  if (cancel) cancel->SetEnabled(page != pgFinish);
  if (page == pgSamples) LayoutSamplesPage();
}

void TMainForm::UpdateControls() {
  static const int kDescriptions[] = {res::SUpgradeDescription, res::SModifyDescription,
                                      res::SFreshDescription};
  SetCaptionOf(u"ExistingDescriptionLabel", LoadResString(kDescriptions[ExistingAction()]));
  if (auto* label = Control<TLabel>(u"SpaceAvailableLabel")) {
    const int64_t available = AvailableSpace();
    label->SetText(available < 0 ? LoadResString(res::SSpaceAvailableUnknown)
                                 : Format(LoadResString(res::SSpaceAvailable),
                                          {static_cast<int64_t>(std::nearbyint(available / 1e6))}));
  }
  if (Wizard()) Wizard()->Validate();
}

void TMainForm::SetInstallerProgress(int Percent, bool& Abort) {
  if (auto* bar = Control<TProgressBar>(u"ProgressBar")) bar->SetPosition(Percent);
  if (StopRequested_ || Installer_->Aborted) {
    Abort = true;
    return;
  }
  // One waiting message keeps the window alive; Escape stops the run.
  MSG msg;
  if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (IsEscapePress(msg.message, msg.wParam)) {
      Abort = true;
    } else if (msg.message == WM_QUIT) {
      // The program is ending: stop, and leave the quit for the loop that owns it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      Abort = true;
    } else {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  if (StopRequested_) Abort = true;
}

void TMainForm::SetCancelled(bool Cancelled) {
  if (Cancelled && Running_) StopRequested_ = true;
}

void TMainForm::RunInstallation() {
  TBusyCursor busy;
  Wizard()->SetEnabled(false);
  if (TButton* back = BackButton()) back->SetEnabled(false);
  // Next had the focus and is disabled now: Cancel holds it during the run, as in every
  // installer, so that Escape and the space bar reach it.
  if (TButton* cancel = CancelButton(); cancel && cancel->CanFocus()) SetActiveControl(cancel);
  TInstaller& installer = *Installer_;
  installer.SetInstallDirectory(InstallDirectory());
  installer.PersonalDirectory = PersonalDirectory();
  const auto* samplesToPersonal = Control<TCheckBox>(u"InstallSamplesToPersonalDirectoryCheck");
  installer.SamplesToPersonalDirectory =
      samplesToPersonal && samplesToPersonal->Visible() && samplesToPersonal->Checked();
  installer.ProgramFolder = Control<TEdit>(u"ProgramFolderEdit")->Text();
  installer.CreateDesktopIcon = Control<TCheckBox>(u"CreateIconCheck")->Checked();
  installer.AddSamplesToRecentList = Control<TCheckBox>(u"AddSamplesToRecentListCheck")->Checked();
  if (auto* samples = Control<TCheckListBox>(u"SamplesCheckList"))
    for (int i = 0; i < samples->Items()->Count(); ++i)
      static_cast<TLaVisibleComponent*>(samples->Items()->Objects(i))->Selected =
          samples->Checked(i);
  installer.InstallAction = static_cast<uint8_t>(ExistingAction());
  installer.DefaultLanguage = DefaultLanguageCode();
  installer.OnProgress = [this](TObject*, int Percent, bool& Abort) {
    SetInstallerProgress(Percent, Abort);
  };

  StopRequested_ = false;
  Running_ = true;
  // Every failure of the run ends it the same way, whatever was thrown: the log of what was
  // made is saved by the installer, the error is shown and the setup closes. Nothing may
  // reach the window procedure, which would leave the wizard usable on a half-done run.
  std::optional<std::u16string> failure;
  try {
    installer.Install();
  } catch (const Exception& e) {
    failure = e.Message();
  } catch (const std::bad_alloc&) {
    failure = LoadResString(res::SOutOfMemory);
  } catch (const std::exception& e) {
    failure = FromUtf8(e.what());
  } catch (...) {
    failure = LoadResString(res::SUnexpectedError);
  }
  Running_ = false;
  if (failure) ReportFailure(*failure);
  if (failure || installer.Aborted || StopRequested_) {
    // A run that did not complete never offers to start a half-installed tool: the setup
    // closes without asking again, and Back and Next stay disabled until the window is
    // gone, so that no click can walk on from a half-done run.
    SetModalResult(mrAbort);
    Close();
    return;
  }
  Wizard()->SetEnabled(true);
  SetModalResult(mrNone);
  Wizard()->Next();
}

void TMainForm::ReportFailure(const std::u16string& Message) noexcept {
  try {
    ShowMessage(Format(LoadResString(res::SSetupFailed), {Message}), mtError,
                TMsgDlgButtons{mbOK});
  } catch (...) {
    // No memory even for the box: the setup still closes without the finish page.
  }
}

void TMainForm::KeepFocusOnPage() {
  if (TWinControl* active = ActiveControl(); active && active->CanFocus()) return;
  Wizard()->FocusActivePage();
}

void TMainForm::ShowKeptFiles() {
  const std::vector<std::u16string>& kept = Installer_->KeptChangedFiles;
  auto* label = Control<TLabel>(u"KeptFilesLabel");
  if (!label) return;
  label->SetVisible(!kept.empty());
  if (kept.empty()) return;
  // The first few by name; the user knows where the samples are.
  constexpr size_t kShown = 3;
  std::u16string names;
  for (size_t i = 0; i < kept.size() && i < kShown; ++i) {
    const size_t slash = kept[i].find_last_of(u'\\');
    names += (i ? u", " : u"") + kept[i].substr(slash == std::u16string::npos ? 0 : slash + 1);
  }
  if (kept.size() > kShown) names += u", \u2026";
  label->SetText(Format(LoadResString(res::SKeptChangedFiles),
                        {static_cast<int>(kept.size()), names}));
}

std::u16string TMainForm::GetReadmeFileName() const {
  return IncludeBackslash(Installer_->GetSamplesDirectory()) + u"Readme.html";
}

void TMainForm::WizardFinish(TObject*) {
  const auto* readme = Control<TCheckBox>(u"ReadmeCheck");
  if (readme && readme->Checked() && FileExists(GetReadmeFileName()))
    OpenDocument(GetReadmeFileName());
  const auto* application = Control<TCheckBox>(u"ApplicationCheck");
  if (application && application->Checked()) {
    const std::u16string program = IncludeBackslash(InstallDirectory()) + u"Vexilon.exe";
    // The package's project to open, if any; without one no argument at all (an empty one
    // the tool could take for a file name).
    const std::u16string& package = Installer_->PackageFile;
    if (FileExists(program))
      StartProgram(program, u"\"" + program + u"\"" +
                                (package.empty() ? u"" : u" \"" + package + u"\""));
  }
  SetModalResult(mrOk);
  Close();
}

TModalResult TMainForm::ShowMessage(const std::u16string& Text, TMsgDlgType Kind,
                                    TMsgDlgButtons Buttons) {
  if (OnShowMessage) return OnShowMessage(Text, Kind, Buttons);
  return MessageBox(Text, Kind, Buttons);
}

bool TMainForm::ConfirmExit() {
  if (OnConfirmExit) return OnConfirmExit();
  return TSetupWizard::ConfirmExit();
}

bool TMainForm::BrowseDirectory(std::u16string& Directory) {
  if (OnBrowseDirectory) return OnBrowseDirectory(Directory);
  return BrowseForDirectory(Directory);
}

}  // namespace vx
