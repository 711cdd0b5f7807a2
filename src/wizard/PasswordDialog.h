// TPasswordDialog: asks for the password of an encrypted archive. Archive passwords are
// bytes of the system's 8-bit code page, so the dialog does not close on OK while the
// password holds a character that code page cannot write: the user is told instead of
// the character silently becoming "?".
#pragma once

#include <string>

#include "ui/controls/Edit.h"
#include "ui/controls/Label.h"
#include "wizard/SetupDialog.h"

namespace vx {

class TPasswordDialog : public TSetupDialog {
  VX_COMPONENT(TPasswordDialog, TSetupDialog)

 public:
  TEdit* PasswordEdit() const { return dynamic_cast<TEdit*>(FindComponent(u"PasswordEdit")); }
  TButton* OkButton() const { return dynamic_cast<TButton*>(FindComponent(u"OkButton")); }
  TButton* CancelButton() const { return dynamic_cast<TButton*>(FindComponent(u"CancelButton")); }
  std::u16string Password() const;

  // OK is refused while the password cannot be written in the system code page.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  // Tells the user why OK was refused; tests replace it.
  std::function<void(const std::u16string& Message)> OnRefused;
};

// Whether Text survives the system's 8-bit code page unchanged.
bool FitsSystemCodePage(std::u16string_view Text);

// The password request of archive extraction: shows the dialog (no owner) and answers
// true with the typed password on OK; false with an empty one otherwise.
bool AskArchivePassword(std::u16string& Password);

}  // namespace vx
