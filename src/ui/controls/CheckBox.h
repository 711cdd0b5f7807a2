// TCheckBox: a caption with a check mark; a click toggles it and raises OnClick.
#pragma once

#include "ui/controls/Button.h"

namespace vx {

class TCheckBox : public TWinControl {
  VX_COMPONENT(TCheckBox, TWinControl)

 public:
  TCheckBox() { SetTabStop(true); }

  bool Checked() const { return Checked_; }
  // Raises OnClick when the state changes, as a click would.
  void SetChecked(bool Value);

  TNotifyEvent OnClick;

 private:
  bool Checked_ = false;
};

}  // namespace vx
