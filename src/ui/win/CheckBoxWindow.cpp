// The window of a check box. Right to left, the box stands right of its caption.
#include "ui/controls/CheckBox.h"
#include "ui/win/WinPeer.h"
#include "ui/win/WindowPeers.h"

namespace vx {

namespace {

class TCheckBoxWindow : public TWinPeer {
 public:
  explicit TCheckBoxWindow(TCheckBox& Box) : TWinPeer(Box), Box_(Box) {}

 protected:
  void CreateParams(TCreateParams& Params) override {
    TWinPeer::CreateParams(Params);
    Params.ClassName = u"BUTTON";
    Params.Style |= BS_AUTOCHECKBOX | BS_MULTILINE | DirectionStyle();
  }
  DWORD BiDiExStyle() const override {
    return Box_.UseRightToLeftReading() ? WS_EX_RTLREADING : 0;
  }
  void ApplyBiDiMode() override {
    SetStyleBits(GWL_EXSTYLE, WS_EX_RTLREADING, BiDiExStyle());
    SetStyleBits(GWL_STYLE, BS_LEFTTEXT | BS_RIGHT | BS_LEFT, DirectionStyle());
  }
  void Created() override { ApplyChange(ccState); }
  void ApplyChange(uint32_t What) override {
    if (What & ccState)
      SendMessageW(Handle(), BM_SETCHECK, Box_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  bool Reflect(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override {
    if (Message == WM_COMMAND && HIWORD(WParam) == BN_CLICKED) {
      Box_.SetChecked(SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED);
      Result = 0;
      return true;
    }
    return TWinPeer::Reflect(Message, WParam, LParam, Result);
  }

 private:
  DWORD DirectionStyle() const {
    return Box_.UseRightToLeftReading() ? BS_LEFTTEXT | BS_RIGHT : BS_LEFT;
  }
  TCheckBox& Box_;
};

}  // namespace

std::unique_ptr<TControlPeer> MakeCheckBoxWindow(TControl& Control) {
  return MakeWindow<TCheckBoxWindow>(dynamic_cast<TCheckBox&>(Control));
}

}  // namespace vx
