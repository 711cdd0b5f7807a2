#include "wizard/SetupDialog.h"

#include <windows.h>

#include "localization/LaResource.h"
#include "res/LaStrings.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "wizard/DesktopShell.h"
#include "wizard/ExitSetupDialog.h"

namespace vx {

extern const TTypeInfo kTypeCloseQueryEvent;

VX_CLASS_INFO(TSetupDialog, {});
VX_CLASS_INFO(
    TSetupWizard, {},
    {
        prop::Method<&TSetupWizard::CancelButtonClick>(u"CancelButtonClick", kTypeNotifyEvent),
        prop::Method<&TSetupWizard::CompanyAddressLabelClick>(u"CompanyAddressLabelClick",
                                                              kTypeNotifyEvent),
        prop::Method<&TSetupWizard::FormCloseQuery>(u"FormCloseQuery", kTypeCloseQueryEvent),
    });

std::u16string CompanyName(std::u16string_view LanguageCode) {
  // The Finnish satellite is "FIN"; its neutral form "FI".
  const bool finnish = SameText(LanguageCode, u"fi") || SameText(LanguageCode, u"fin");
  return finnish ? u"Vexilon Oy" : u"Vexilon Ltd.";
}

void TSetupWizard::FormCreate(TObject* Sender) {
  TSetupDialog::FormCreate(Sender);
  if (TLabel* name = CompanyNameLabel()) name->SetText(CompanyName(GetCurrentLanguage()));
  if (TLabel* address = CompanyAddressLabel())
    address->SetText(LoadResString(res::SCompanyAddress));
}

void TSetupWizard::CompanyAddressLabelClick(TObject*) {
  TLabel* address = CompanyAddressLabel();
  if (!address) return;
  const std::u16string url = u"http://" + address->Text();
  if (OnOpenUrl) {
    OnOpenUrl(url);
    return;
  }
  // The default browser shows the site, as the signed-in user: never with this process's
  // rights. A shell that cannot is not worth a message.
  OpenAsSignedInUser(url);
}

void TSetupWizard::CancelButtonClick(TObject*) {
  Close();
}

bool TSetupWizard::ConfirmExit() {
  auto dialog = CreateForm<TExitSetupDialog>();
  return dialog->ShowModal() == mrOk;
}

void TSetupWizard::FormCloseQuery(TObject*, bool& CanClose) {
  const bool running = RunInProgress();
  if (ModalResult() != mrCancel && !running) return;
  CanClose = ConfirmExit();
  SetCancelled(CanClose);
  if (running) CanClose = false;
}

}  // namespace vx
