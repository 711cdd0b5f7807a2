// TLabel: a caption that names another control (its accelerator focuses FocusControl).
#pragma once

#include "ui/Control.h"

namespace vx {

class TLabel : public TControl {
  VX_COMPONENT(TLabel, TControl)

 public:
  TLabel() = default;

  bool AutoSize() const { return AutoSize_; }
  void SetAutoSize(bool Value) { AutoSize_ = Value; }
  bool WordWrap() const { return WordWrap_; }
  void SetWordWrap(bool Value) { WordWrap_ = Value; }
  TAlignment Alignment() const { return Alignment_; }
  void SetAlignment(TAlignment Value) { Alignment_ = Value; }
  // Not owned; cleared when that control goes.
  TWinControl* FocusControl() const { return FocusControl_; }
  void SetFocusControl(TWinControl* Value);

  void Notification(TComponent* Component, TOperation Operation) override;

 private:
  bool AutoSize_ = true;
  bool WordWrap_ = false;
  TAlignment Alignment_ = taLeftJustify;
  TWinControl* FocusControl_ = nullptr;
};

}  // namespace vx
