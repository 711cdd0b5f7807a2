// TSetupDialog: the frame of the setup's modal dialogs (a dialog border, centred on the
// main form); TSetupWizard: the wizard frame the main form fills with pages — banner,
// page area, the maker's name and web address, and Back, Next and Cancel wired to the
// wizard engine. Cancelling asks TExitSetupDialog first.
#pragma once

#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/controls/PageControl.h"
#include "wizard/LaForm.h"
#include "wizard/LaWizard.h"

namespace vx {

class TSetupDialog : public TLaForm {
  VX_COMPONENT(TSetupDialog, TLaForm)
};

class TSetupWizard : public TSetupDialog {
  VX_COMPONENT(TSetupWizard, TSetupDialog)

 public:
  // The components the form stream makes (not owned: the form owns them).
  TControl* Image() const { return Find<TControl>(u"Image"); }
  TPageControl* PageControl() const { return Find<TPageControl>(u"PageControl"); }
  TLabel* CompanyNameLabel() const { return Find<TLabel>(u"CompanyNameLabel"); }
  TLabel* CompanyAddressLabel() const { return Find<TLabel>(u"CompanyAddressLabel"); }
  TLaWizard* Wizard() const { return Find<TLaWizard>(u"Wizard"); }
  TButton* BackButton() const { return Find<TButton>(u"BackButton"); }
  TButton* NextButton() const { return Find<TButton>(u"NextButton"); }
  TButton* CancelButton() const { return Find<TButton>(u"CancelButton"); }

  // Runs TLaForm's, then names the maker.
  void FormCreate(TObject* Sender) override;
  // Opens the maker's site in the default browser (a failure is ignored).
  void CompanyAddressLabelClick(TObject* Sender);
  // Cancel closes the form; the close is confirmed in FormCloseQuery.
  void CancelButtonClick(TObject* Sender);
  // Closing after Cancel or Escape (modal result Cancel) asks TExitSetupDialog and goes on
  // only on Exit Setup; any other close goes on at once. While a run is in progress every
  // close asks, and the answer only stops the run (SetCancelled): the form stays until the
  // run has returned.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  // Whether something runs that the form must outlive (the installation).
  virtual bool RunInProgress() const { return false; }

  // The answer of the exit dialog, for an installation running now (it stops at its next
  // progress report). Nothing here; the main form passes it to its installer.
  virtual void SetCancelled(bool Cancelled) { (void)Cancelled; }
  // Shows the exit dialog modally; true when the user chose Exit Setup. Tests replace it.
  virtual bool ConfirmExit();

  // What opening the web address does; tests replace it.
  std::function<void(const std::u16string& Url)> OnOpenUrl;

 private:
  template <class T>
  T* Find(std::u16string_view Name) const {
    return dynamic_cast<T*>(FindComponent(Name));
  }
};

// "Vexilon Oy" for the Finnish setup language (code "fi", any case), "Vexilon Ltd."
// otherwise.
std::u16string CompanyName(std::u16string_view LanguageCode);

}  // namespace vx
