// The window of one radio button of a radio group. The group's first button starts the
// dialog manager's group, so the arrow keys move among the buttons, and the dialog manager
// clicks the automatic radio button the focus moves to, which checks it in the model. Right
// to left the button stands right of its caption.
#include "ui/controls/RadioGroup.h"
#include "ui/win/WinPeer.h"
#include "ui/win/WindowPeers.h"

namespace vx {

namespace {

class TGroupButtonWindow : public TWinPeer {
 public:
  explicit TGroupButtonWindow(TGroupButton& Button) : TWinPeer(Button), Button_(Button) {}

 protected:
  void CreateParams(TCreateParams& Params) override {
    TWinPeer::CreateParams(Params);
    Params.ClassName = u"BUTTON";
    Params.Style |= BS_AUTORADIOBUTTON | BS_MULTILINE | DirectionStyle();
    if (Button_.Index() == 0) Params.Style |= WS_GROUP;
  }
  DWORD BiDiExStyle() const override {
    return Button_.UseRightToLeftReading() ? WS_EX_RTLREADING : 0;
  }
  void ApplyBiDiMode() override {
    SetStyleBits(GWL_EXSTYLE, WS_EX_RTLREADING, BiDiExStyle());
    SetStyleBits(GWL_STYLE, BS_LEFTTEXT | BS_RIGHT | BS_LEFT, DirectionStyle());
  }
  void Created() override { ApplyChange(ccState); }
  void ApplyChange(uint32_t What) override {
    if (What & ccState) {
      SendMessageW(Handle(), BM_SETCHECK, Button_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
      // Checking a radio button moves the tab stop with it; the model says where it is.
      SetStyleBits(GWL_STYLE, WS_TABSTOP, Button_.TabStop() ? WS_TABSTOP : 0);
    }
  }
  bool Reflect(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override {
    if (Message == WM_COMMAND && HIWORD(WParam) == BN_CLICKED) {
      Button_.Click();
      Result = 0;
      return true;
    }
    return TWinPeer::Reflect(Message, WParam, LParam, Result);
  }

 private:
  DWORD DirectionStyle() const {
    return Button_.UseRightToLeftReading() ? BS_LEFTTEXT | BS_RIGHT : BS_LEFT;
  }
  TGroupButton& Button_;
};

}  // namespace

std::unique_ptr<TControlPeer> MakeGroupButtonWindow(TControl& Control) {
  return MakeWindow<TGroupButtonWindow>(dynamic_cast<TGroupButton&>(Control));
}

}  // namespace vx
