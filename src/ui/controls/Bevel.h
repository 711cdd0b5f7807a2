// TBevel: a sunken or raised line or frame that separates parts of a form. It takes no
// input and is never focused.
#pragma once

#include "ui/controls/Control.h"

namespace vx {

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };
extern const TTypeInfo kTypeBevelShape;
extern const TTypeInfo kTypeBevelStyle;

class TBevel : public TControl {
  VX_COMPONENT(TBevel, TControl)

 public:
  TBevel() = default;

  TBevelShape Shape() const { return Shape_; }
  void SetShape(TBevelShape Value) { Set(Shape_, Value); }
  TBevelStyle Style() const { return Style_; }
  void SetStyle(TBevelStyle Value) { Set(Style_, Value); }
  // The shape as drawn: left and right lines change sides while the parent is mirrored.
  TBevelShape DrawShape() const;

 private:
  template <class T>
  void Set(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Changed(ccStyle);
  }

  TBevelShape Shape_ = bsBox;
  TBevelStyle Style_ = bsLowered;
};

}  // namespace vx
