#include "ui/controls/Image.h"

#include <algorithm>

namespace vx {

VX_CLASS_INFO(TImage,
              {
                  prop::Ord<&TImage::Center, &TImage::SetCenter>(u"Center", kTypeBoolean),
                  prop::Event<&TImage::OnClick>(u"OnClick", kTypeNotifyEvent),
                  prop::Object<&TImage::Picture>(u"Picture"),
                  prop::Ord<&TImage::Proportional, &TImage::SetProportional>(u"Proportional",
                                                                             kTypeBoolean),
                  prop::Ord<&TImage::Stretch, &TImage::SetStretch>(u"Stretch", kTypeBoolean),
              });

TImage::TImage() : Picture_(std::make_unique<TPicture>()) {
  Picture_->OnChange = [this](TObject*) { Changed(ccStyle); };
}

TImage::~TImage() = default;

TImage::TRect TImage::DestRect(int ClientWidth, int ClientHeight) const {
  const int w = Picture_->Width();
  const int h = Picture_->Height();
  if (w == 0 || h == 0) return {0, 0, 0, 0};
  TRect r{0, 0, w, h};
  if (Stretch_) {
    r.Width = ClientWidth;
    r.Height = ClientHeight;
    if (Proportional_) {
      // The larger scale that still fits both sides.
      if (int64_t{ClientWidth} * h <= int64_t{ClientHeight} * w) {
        r.Height = static_cast<int>(int64_t{h} * ClientWidth / w);
      } else {
        r.Width = static_cast<int>(int64_t{w} * ClientHeight / h);
      }
    }
  }
  if (Center_ || (Stretch_ && Proportional_)) {
    r.Left = (ClientWidth - r.Width) / 2;
    r.Top = (ClientHeight - r.Height) / 2;
  }
  return r;
}

}  // namespace vx
