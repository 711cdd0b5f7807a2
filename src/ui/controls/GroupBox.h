// TCustomGroupBox and TGroupBox: a frame with a caption around the controls placed in it.
// Their positions are relative to the group box, whose whole area is their client area.
#pragma once

#include "ui/controls/Button.h"

namespace vx {

class TCustomGroupBox : public TWinControl {
  VX_COMPONENT(TCustomGroupBox, TWinControl)

 public:
  TCustomGroupBox() = default;
};

class TGroupBox : public TCustomGroupBox {
  VX_COMPONENT(TGroupBox, TCustomGroupBox)
};

}  // namespace vx
