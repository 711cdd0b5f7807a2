// TButton: a push button with a caption, the default and cancel roles and a click event.
#pragma once

#include <functional>

#include "ui/controls/Control.h"

namespace vx {

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TButton : public TWinControl {
  VX_COMPONENT(TButton, TWinControl)

 public:
  TButton() { SetTabStop(true); }

  bool Default() const { return Default_; }
  void SetDefault(bool Value);
  bool Cancel() const { return Cancel_; }
  void SetCancel(bool Value) { Cancel_ = Value; }
  int ModalResult() const { return ModalResult_; }
  void SetModalResult(int Value) { ModalResult_ = Value; }

  // What a user's click does, while the button is enabled: a button with a modal result
  // sets its form's, then OnClick is raised.
  void Click();
  TNotifyEvent OnClick;

 private:
  bool Default_ = false;
  bool Cancel_ = false;
  int ModalResult_ = 0;
};

}  // namespace vx
