// TImage: shows a picture. Stretch fits it to the control's bounds (drawn smoothly, so a
// bitmap made at twice the size stays crisp at 200 %); otherwise it is drawn at its own
// size, in the top-left corner or centred. Clicks raise OnClick.
#pragma once

#include <memory>

#include "ui/controls/Button.h"
#include "ui/controls/Picture.h"

namespace vx {

class TImage : public TControl {
  VX_COMPONENT(TImage, TControl)

 public:
  TImage();
  ~TImage() override;

  TPicture* Picture() const { return Picture_.get(); }
  bool Stretch() const { return Stretch_; }
  void SetStretch(bool Value) { Set(Stretch_, Value); }
  // With Stretch: keeps the picture's aspect ratio inside the bounds.
  bool Proportional() const { return Proportional_; }
  void SetProportional(bool Value) { Set(Proportional_, Value); }
  bool Center() const { return Center_; }
  void SetCenter(bool Value) { Set(Center_, Value); }

  // Where the picture goes inside a client area of that size (device pixels).
  struct TRect {
    int Left, Top, Width, Height;
  };
  TRect DestRect(int ClientWidth, int ClientHeight) const;

  TNotifyEvent OnClick;

 private:
  template <class T>
  void Set(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Changed(ccStyle);
  }

  std::unique_ptr<TPicture> Picture_;
  bool Stretch_ = false;
  bool Proportional_ = false;
  bool Center_ = false;
};

}  // namespace vx
