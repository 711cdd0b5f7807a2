// TMainForm: the setup's main window. It holds the wizard's eleven pages and the installer,
// chooses which page follows which in a normal and in a translator-package setup, hands
// the user's choices to the installer, runs the installation with progress and cancel, and
// performs the finish actions. Everything that depends on the setup language is rebuilt by
// ApplyLanguage, at creation and whenever the user picks another language on the first page.
//
// The pages that choose what to install (samples, dictionaries, languages) live in
// MainFormSelection.cpp, those that choose where (destination, program folder) in
// MainFormDestination.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Installer.h"
#include "localization/LaUtils.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Memo.h"
#include "ui/controls/ProgressBar.h"
#include "ui/controls/RadioGroup.h"
#include "win/WinProcess.h"
#include "wizard/SetupDialog.h"

namespace vx {

// Page indexes, in page-control order.
enum TMainPage : int {
  pgStart,
  pgCheck,
  pgExisting,
  pgLicense,
  pgSamples,
  pgDictionary,
  pgLanguages,
  pgDestination,
  pgFolder,
  pgInstall,
  pgFinish,
};

// "2008": the product's year, and "Vexilon 2008": its name with the year.
constexpr int kProductYear = 2008;
std::u16string ProductName();

// A typed path as a message quotes it: a long one keeps its start and its end around "...",
// so that the message box stays narrow.
std::u16string QuotedInMessage(std::u16string_view Path);

// A language code carried by a check-list or choice entry.
class TLanguageCode : public TObject {
 public:
  explicit TLanguageCode(std::u16string Code) : Code(std::move(Code)) {}
  std::u16string ClassName() const override { return u"TLanguageCode"; }
  std::u16string Code;
};

class TMainForm : public TSetupWizard {
  VX_COMPONENT(TMainForm, TSetupWizard)

 public:
  TMainForm();
  ~TMainForm() override;

  TInstaller* Installer() const { return Installer_.get(); }

  // --- The flow -------------------------------------------------------------------------
  void FormCreate(TObject* Sender) override;
  // Also the start-up check: the tool or another copy of the setup running closes the form.
  void FormShow(TObject* Sender) override;
  void FormDestroy(TObject* Sender);
  // Rebuilds everything that depends on the setup language (and a fresh installer).
  void ApplyLanguage();
  void LanguageListClick(TObject* Sender);
  void ExistingGroupClick(TObject* Sender);
  void CheckButtonClick(TObject* Sender);
  void WizardValidatePage(TObject* Sender, int Page, bool& Valid);
  void WizardBeforeNext(TObject* Sender, int Page, bool& Valid);
  void WizardNext(TObject* Sender, int Page, int& NextPage);
  void WizardAfterNext(TObject* Sender);
  void WizardPageChange(TObject* Sender, int OldPage);
  void WizardFinish(TObject* Sender);
  void UpdateControls() override;
  void RunInstallation();
  // Selects the entry of the language the setup speaks now in the language list.
  void SelectCurrentLanguage();
  // A focus that went with a control just hidden or disabled goes where a page change puts
  // it (the page's first control, else the default button): Enter and Tab always reach
  // something.
  void KeepFocusOnPage();
  // Tells the user why the run failed; the box itself may fail (no memory) without a throw.
  void ReportFailure(const std::u16string& Message) noexcept;
  // 0 upgrade, 1 modify, 2 fresh installation (always 2 without an existing installation).
  int ExistingAction() const;
  bool HasExistingInstallation() const;
  bool PackageMode() const;
  std::u16string GetReadmeFileName() const;
  // The finish page's note on the files the run kept because the user had changed them;
  // hidden when there are none.
  void ShowKeptFiles();
  // The setup-language list: "EN" first, then every available satellite; sorted by name
  // when Sorted. The entry of the code selected before stays selected.
  void FillLanguageList(bool Sorted);
  // True while Install runs: closing then only stops the run.
  bool RunInProgress() const override { return Running_; }
  void SetCancelled(bool Cancelled) override;

  // --- Selection pages (MainFormSelection.cpp) -------------------------------------------
  void FillSamples();
  // Fills List with an entry per language of the files of the component Name; FirstCode
  // (when not empty) comes first, checked and disabled.
  void FillComponentLanguages(const std::u16string& Name, TCheckListBox& List,
                              const std::u16string& FirstCode);
  void UpdateSamples();
  void UpdateDictionaryButtons();
  void UpdateLanguageButtons();
  void UpdateDefaultLanguages();
  void LayoutSamplesPage();
  // Bytes: every hidden component and every checked sample.
  int64_t RequiredSpace() const;
  // Free bytes for the installation directory, from its nearest existing directory; -1
  // when the system cannot tell (no such directory, a share that does not say).
  int64_t AvailableSpace() const;
  // The free bytes the user may use on the volume of an existing Directory; -1 when the
  // system does not say.
  static int64_t VolumeFreeSpace(const std::u16string& Directory);
  // What AvailableSpace asks for the directory it found; tests replace it.
  std::function<int64_t(const std::u16string& Directory)> FreeSpaceOf = VolumeFreeSpace;
  // The installer's per-file question: leaves out the dictionaries and language files
  // the user did not check.
  void FilterFile(TObject* Sender, const std::u16string& ResourceName, bool& Skip,
                  const std::u16string& FileName);
  // The code of the default-language choice ("" for "Default language").
  std::u16string DefaultLanguageCode() const;
  // Selects the default-language entry of Code (ignoring case); none when there is none.
  void SelectDefaultLanguage(const std::u16string& Code);
  void SamplesCheckListClick(TObject* Sender);
  void SamplesCheckListClickCheck(TObject* Sender);
  void SamplesCheckAllButtonClick(TObject* Sender);
  void SamplesUncheckAllButtonClick(TObject* Sender);
  void DictionaryCheckListClickCheck(TObject* Sender);
  void DictionaryCheckAllButtonClick(TObject* Sender);
  void DictionaryUncheckAllButtonClick(TObject* Sender);
  void LanguagesCheckListClick(TObject* Sender);
  void LanguagesCheckAllButtonClick(TObject* Sender);
  void LanguagesUncheckAllButtonClick(TObject* Sender);

  // --- Destination and program folder (MainFormDestination.cpp) ---------------------------
  bool InstallDirectoryIsReadOnly() const;
  // What makes a full Directory (Typed as the user typed it) unusable, as the message that
  // says so: a device name, a character no file name may hold, or a path too long for the
  // setup's files to fit below. Empty when it is usable.
  std::u16string DirectoryNameProblem(const std::u16string& Directory,
                                      const std::u16string& Typed) const;
  void SetProgramFolder(const std::u16string& Text);
  // The program folder a user who typed none gets: the installation directory's name.
  std::u16string DefaultProgramFolder() const;
  // The start-menu folders to choose from (the user's, then everyone's).
  void FillExistingFolders();
  // The directory the installation goes to, as handed to the installer.
  std::u16string InstallDirectory() const;
  // The personal directory handed to the installer: the installation directory when the
  // personal folder is not used.
  std::u16string PersonalDirectory() const;
  bool DestinationPageValid() const;
  bool FolderPageValid() const;
  // The checks made when the destination page is left; false keeps the page.
  bool DestinationPageAccepted();
  // Whether the volumes of the installation (and of the personal directory for samples that
  // go there) have room for the selection; tells the user when not.
  bool SpaceAccepted();
  void InstallDirectoryEditChange(TObject* Sender);
  void InstallDirectoryButtonClick(TObject* Sender);
  void UsePersonalDirectoryCheckClick(TObject* Sender);
  void PersonalDirectoryEditChange(TObject* Sender);
  void PersonalDirectoryButtonClick(TObject* Sender);
  void InstallSamplesToPersonalDirectoryCheckClick(TObject* Sender);
  void ProgramFolderEditChange(TObject* Sender);
  void ExistingFoldersListClick(TObject* Sender);

 private:
  // The proposal goes into the personal directory only until the user edits it himself:
  // true when its last change was the user's (typed or chosen with its "..." button).
  bool PersonalDirectoryEdited_ = false;
  // Set while the form itself writes the proposal into the personal directory.
  bool ProposingPersonalDirectory_ = false;

 public:
  // --- What the form asks of the user and the system ------------------------------------
  // A modal message box.
  TModalResult ShowMessage(const std::u16string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons);
  // Opens a document with its program, as the signed-in user.
  void OpenDocument(const std::u16string& FileName);
  // Starts a program with CommandLine, as the signed-in user, without waiting.
  void StartProgram(const std::u16string& FileName, const std::u16string& CommandLine);
  // Asks for a directory, starting at Directory; false when cancelled.
  bool BrowseDirectory(std::u16string& Directory);
  bool ConfirmExit() override;

  // Replacements of the above (tests answer them); empty: the real thing.
  std::function<TModalResult(const std::u16string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons)>
      OnShowMessage;
  std::function<void(const std::u16string& FileName)> OnOpenDocument;
  std::function<void(const std::u16string& FileName, const std::u16string& CommandLine)>
      OnStartProgram;
  std::function<bool(std::u16string& Directory)> OnBrowseDirectory;
  std::function<bool()> OnConfirmExit;
  // Whether this is Windows Vista or later; read from the form's creation on. New forms
  // take the process-wide answer, which tests may replace before they make one.
  std::function<bool()> VistaOrLater;
  static std::function<bool()>& SystemVistaOrLater();
  // The running processes the start-up check walks, likewise replaceable for every new
  // form; false when they cannot be listed (the check is then skipped).
  std::function<bool(std::vector<TProcessEntry>& Processes)> RunningProcesses;
  static std::function<bool(std::vector<TProcessEntry>& Processes)>& SystemRunningProcesses();

  // The controls the form description makes (the form owns them).
  template <class T>
  T* Control(std::u16string_view Name) const {
    return dynamic_cast<T*>(FindComponent(Name));
  }

 private:
  void BindInstallerEvents();
  void SetInstallerProgress(int Percent, bool& Abort);
  void ApplyLicenseText();
  void ApplyModeTexts();
  // Copies the existing installation's choices into the pages (upgrade and modify).
  void TakeExistingChoices();
  void SetCaptionOf(std::u16string_view Name, const std::u16string& Text);
  void SetVisibleOf(std::u16string_view Name, bool Visible);

  std::unique_ptr<TInstaller> Installer_;
  bool Running_ = false;
  // The user asked to stop the run (the exit dialog, Escape).
  bool StopRequested_ = false;
};

}  // namespace vx
