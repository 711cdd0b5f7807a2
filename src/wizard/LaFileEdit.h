// TLaFileEdit: the edit box for directories, with the shell's path completion.
#pragma once

#include <memory>

#include "ui/controls/ControlPeer.h"
#include "ui/controls/Edit.h"

namespace vx {

class TLaFileEdit : public TEdit {
  VX_COMPONENT(TLaFileEdit, TEdit)

 public:
  // True: suggests file-system paths, Tab accepts one. False: suggestion and completion
  // are switched off.
  bool AutoComplete() const { return AutoComplete_; }
  void SetAutoComplete(bool Value) {
    AutoComplete_ = Value;
    Changed(ccStyle);
  }

 private:
  bool AutoComplete_ = true;
};

// The window of a TLaFileEdit (Windows only; the setup's forms register it for the class).
std::unique_ptr<TControlPeer> MakeLaFileEditWindow(TControl& Control);

}  // namespace vx
