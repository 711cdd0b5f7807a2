// The window of a push button. The form's default button is drawn as such; a click
// (mouse, space, its mnemonic, or Enter through the dialog manager) is TButton::Click.
#include "ui/controls/Button.h"
#include "ui/controls/Form.h"
#include "ui/win/FormWindow.h"
#include "ui/win/WindowPeers.h"

namespace vx {

namespace {

class TButtonWindow : public TWinPeer {
 public:
  explicit TButtonWindow(TButton& Button) : TWinPeer(Button), Button_(Button) {}

 protected:
  void CreateParams(TCreateParams& Params) override {
    TWinPeer::CreateParams(Params);
    Params.ClassName = u"BUTTON";
    Params.Style |= Button_.Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  }
  DWORD BiDiExStyle() const override {
    // The caption stays centred; only its reading order follows.
    return Button_.UseRightToLeftReading() ? WS_EX_RTLREADING : 0;
  }
  void ApplyBiDiMode() override { SetStyleBits(GWL_EXSTYLE, WS_EX_RTLREADING, BiDiExStyle()); }
  void ApplyChange(uint32_t What) override {
    if (!(What & (ccState | ccVisible | ccEnabled))) return;
    // The form's default button may be another one now.
    if (auto* form = dynamic_cast<TFormWindow*>(
            GetParentForm(&Button_) ? GetParentForm(&Button_)->Peer() : nullptr))
      form->UpdateDefaultButton();
    if ((What & ccState) && !Button_.Default())
      SendMessageW(Handle(), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  bool Reflect(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override {
    if (Message == WM_COMMAND && HIWORD(WParam) == BN_CLICKED) {
      Button_.Click();
      Result = 0;
      return true;
    }
    if (Message == WM_CTLCOLORBTN) return false;  // the theme draws push buttons
    return TWinPeer::Reflect(Message, WParam, LParam, Result);
  }

 private:
  TButton& Button_;
};

}  // namespace

std::unique_ptr<TControlPeer> MakeButtonWindow(TControl& Control) {
  return MakeWindow<TButtonWindow>(dynamic_cast<TButton&>(Control));
}

}  // namespace vx
