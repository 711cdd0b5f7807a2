// TUninstallForm: the uninstaller's window. The wizard frame of the setup with three pages:
// the confirmation (what is removed from where), the removal with its progress, and the
// result with everything that was kept and why. Cancel on the confirmation page closes the
// window before anything is touched; while the removal runs the window cannot be closed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/controls/Label.h"
#include "ui/controls/Memo.h"
#include "ui/controls/ProgressBar.h"
#include "uninstall/LaUninstaller.h"
#include "wizard/SetupDialog.h"

namespace vx {

enum TUninstallPage : int { upConfirm, upRemove, upResult };

class TUninstallForm : public TSetupWizard {
  VX_COMPONENT(TUninstallForm, TSetupWizard)

 public:
  TUninstallForm();
  ~TUninstallForm() override;

  // The removal the form runs; Prepare has been called on it. Fills the confirmation page.
  void SetUninstaller(std::unique_ptr<TLaUninstaller> Uninstaller);
  TLaUninstaller* Uninstaller() const { return Uninstaller_.get(); }
  // The removal ran to its end (whatever it kept).
  bool Ran() const { return Ran_; }

  void FormCreate(TObject* Sender) override;
  void WizardNext(TObject* Sender, int Page, int& NextPage);
  void WizardAfterNext(TObject* Sender);
  void WizardPageChange(TObject* Sender, int OldPage);
  void WizardFinish(TObject* Sender);
  bool RunInProgress() const override { return Running_; }
  // Before the removal nothing has changed: Cancel closes without asking.
  bool ConfirmExit() override { return true; }
  void RunUninstall();

  // Shows a message box; tests answer it. Empty: the real thing.
  std::function<void(const std::u16string& Text)> OnShowError;

  template <class T>
  T* Control(std::u16string_view Name) const {
    return dynamic_cast<T*>(FindComponent(Name));
  }

 private:
  void ShowResult();

  std::unique_ptr<TLaUninstaller> Uninstaller_;
  bool Running_ = false;
  bool Ran_ = false;
};

// Registers the form's class with the form library; idempotent.
void RegisterUninstallForm();

}  // namespace vx
