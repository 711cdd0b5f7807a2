// TEdit: a single-line text box.
#pragma once

#include "ui/controls/Button.h"

namespace vx {

class TEdit : public TWinControl {
  VX_COMPONENT(TEdit, TWinControl)

 public:
  TEdit() {
    SetTabStop(true);
    SetColor(clWindow);
  }

  bool ReadOnly() const { return ReadOnly_; }
  void SetReadOnly(bool Value) {
    ReadOnly_ = Value;
    Changed(ccStyle);
  }
  // Shown for every character instead of it (a password box); 0 shows the text.
  char16_t PasswordChar() const { return PasswordChar_; }
  void SetPasswordChar(char16_t Value) {
    PasswordChar_ = Value;
    Changed(ccStyle);
  }
  int MaxLength() const { return MaxLength_; }
  void SetMaxLength(int Value) {
    MaxLength_ = Value;
    Changed(ccStyle);
  }
  // Sets the text as the user's typing would: raises OnChange when it differs.
  void Change(std::u16string Value);

  TNotifyEvent OnChange;

 private:
  bool ReadOnly_ = false;
  int MaxLength_ = 0;
  char16_t PasswordChar_ = 0;
};

}  // namespace vx
