// TExitSetupDialog: asks whether to leave the setup. Resume is the default and the cancel
// button, so Enter and Escape both resume; only Exit Setup closes with OK.
#pragma once

#include "wizard/SetupDialog.h"

namespace vx {

class TExitSetupDialog : public TSetupDialog {
  VX_COMPONENT(TExitSetupDialog, TSetupDialog)

 public:
  TButton* ResumeButton() const { return dynamic_cast<TButton*>(FindComponent(u"ResumeButton")); }
  TButton* ExitButton() const { return dynamic_cast<TButton*>(FindComponent(u"ExitButton")); }
};

}  // namespace vx
