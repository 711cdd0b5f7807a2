#include "wizard/PasswordDialog.h"

#include <windows.h>

#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/ResString.h"
#include "win/WinString.h"

namespace vx {

extern const TTypeInfo kTypeCloseQueryEvent;

VX_CLASS_INFO(TPasswordDialog, {},
              {prop::Method<&TPasswordDialog::FormCloseQuery>(u"FormCloseQuery",
                                                              kTypeCloseQueryEvent)});

std::u16string TPasswordDialog::Password() const {
  TEdit* edit = PasswordEdit();
  return edit ? edit->Text() : std::u16string();
}

bool FitsSystemCodePage(std::u16string_view Text) {
  if (Text.empty()) return true;
  BOOL usedDefault = FALSE;
  const std::u16string text(Text);
  const int n =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, AsWide(text), static_cast<int>(text.size()),
                          nullptr, 0, nullptr, &usedDefault);
  return n > 0 && !usedDefault;
}

void TPasswordDialog::FormCloseQuery(TObject*, bool& CanClose) {
  if (ModalResult() != mrOk || FitsSystemCodePage(Password())) return;
  CanClose = false;
  const std::u16string message = LoadResString(res::SPasswordCharacters);
  if (OnRefused)
    OnRefused(message);
  else
    MessageBox(message, mtError, TMsgDlgButtons{mbOK});
  if (TEdit* edit = PasswordEdit()) edit->SetFocus();
}

bool AskArchivePassword(std::u16string& Password) {
  auto dialog = CreateForm<TPasswordDialog>();
  const bool ok = dialog->ShowModal() == mrOk;
  Password = ok ? dialog->Password() : std::u16string();
  return ok;
}

}  // namespace vx
