// The window of an image: an owner-drawn static control. The picture is drawn from its
// device-independent bits, smoothed when it is scaled, on the parent's background. The
// picture never mirrors: right to left, only the image's place on the form changes.
#include "ui/controls/Image.h"
#include "ui/win/WinPeer.h"
#include "ui/win/WindowPeers.h"

namespace vx {

namespace {

class TImageWindow : public TWinPeer {
 public:
  explicit TImageWindow(TImage& Image) : TWinPeer(Image), Image_(Image) {}

 protected:
  void CreateParams(TCreateParams& Params) override {
    TWinPeer::CreateParams(Params);
    Params.ClassName = u"STATIC";
    Params.Style |= SS_OWNERDRAW | SS_NOTIFY;
  }
  DWORD BiDiExStyle() const override { return 0; }
  void ApplyBiDiMode() override {}
  void ApplyChange(uint32_t What) override {
    if (What & ccStyle) Invalidate();
  }
  bool Reflect(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override {
    if (Message == WM_COMMAND && HIWORD(WParam) == STN_CLICKED) {
      if (Image_.OnClick) Image_.OnClick(&Image_);
      Result = 0;
      return true;
    }
    if (Message == WM_DRAWITEM) {
      Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(LParam));
      Result = TRUE;
      return true;
    }
    return TWinPeer::Reflect(Message, WParam, LParam, Result);
  }

 private:
  void Draw(const DRAWITEMSTRUCT& Item) {
    const RECT& client = Item.rcItem;
    TWinPeer* parent = ParentPeer();
    FillRect(Item.hDC, &client,
             parent ? parent->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE));
    const TPicture& picture = *Image_.Picture();
    if (picture.Empty()) return;
    const TBitmapImage& bitmap = picture.Bitmap();
    const TImage::TRect to =
        Image_.DestRect(client.right - client.left, client.bottom - client.top);
    // Scaled images would otherwise drop rows and columns; HALFTONE averages them.
    const bool scaled = to.Width != bitmap.Width() || to.Height != bitmap.Height();
    const int oldMode = SetStretchBltMode(Item.hDC, scaled ? HALFTONE : COLORONCOLOR);
    POINT oldOrigin;
    SetBrushOrgEx(Item.hDC, 0, 0, &oldOrigin);
    StretchDIBits(Item.hDC, client.left + to.Left, client.top + to.Top, to.Width, to.Height, 0, 0,
                  bitmap.Width(), bitmap.Height(), bitmap.Bits().data(),
                  reinterpret_cast<const BITMAPINFO*>(bitmap.Info().data()), DIB_RGB_COLORS,
                  SRCCOPY);
    SetBrushOrgEx(Item.hDC, oldOrigin.x, oldOrigin.y, nullptr);
    SetStretchBltMode(Item.hDC, oldMode);
  }

  TImage& Image_;
};

}  // namespace

std::unique_ptr<TControlPeer> MakeImageWindow(TControl& Control) {
  return MakeWindow<TImageWindow>(dynamic_cast<TImage&>(Control));
}

}  // namespace vx
