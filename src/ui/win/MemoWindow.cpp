// The window of a memo: a multi-line EDIT. Its text is the model's lines joined with CR LF;
// what the user types goes back through TMemo::Change. Word wrap and scroll bars are read
// by the system only when the window is made, so changing them makes the window again.
#include "ui/controls/Memo.h"
#include "ui/win/WinPeer.h"
#include "ui/win/WindowPeers.h"
#include "win/WinString.h"

namespace vx {

namespace {

class TMemoWindow : public TWinPeer {
 public:
  explicit TMemoWindow(TMemo& Memo) : TWinPeer(Memo), Memo_(Memo) {}

 protected:
  void CreateParams(TCreateParams& Params) override {
    TWinPeer::CreateParams(Params);
    Params.ClassName = u"EDIT";
    WordWrap_ = Memo_.WordWrap();
    ScrollBars_ = Memo_.ScrollBars();
    Params.Style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
    if (!WordWrap_) Params.Style |= ES_AUTOHSCROLL;
    if (ScrollBars_ == ssVertical || ScrollBars_ == ssBoth) Params.Style |= WS_VSCROLL;
    // A wrapping memo has no long lines to scroll to.
    if (!WordWrap_ && (ScrollBars_ == ssHorizontal || ScrollBars_ == ssBoth))
      Params.Style |= WS_HSCROLL;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
  void Created() override { ApplyStyle(); }
  void ApplyChange(uint32_t What) override {
    if (!(What & ccStyle)) return;
    if (Memo_.WordWrap() != WordWrap_ || Memo_.ScrollBars() != ScrollBars_)
      RecreateWindow();
    else
      ApplyStyle();
  }
  bool Reflect(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override {
    if (Message == WM_COMMAND && HIWORD(WParam) == EN_CHANGE) {
      const int length = GetWindowTextLengthW(Handle());
      std::u16string text(static_cast<size_t>(length) + 1, u'\0');
      text.resize(static_cast<size_t>(GetWindowTextW(Handle(), AsWide(text.data()), length + 1)));
      Memo_.Change(std::move(text));
      Result = 0;
      return true;
    }
    if (Message == WM_CTLCOLORSTATIC) return false;  // read-only: the system's grey
    return TWinPeer::Reflect(Message, WParam, LParam, Result);
  }

 private:
  void ApplyStyle() {
    SendMessageW(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(Memo_.MaxLength()), 0);
    SendMessageW(Handle(), EM_SETREADONLY, Memo_.ReadOnly(), 0);
    Invalidate();
  }

  TMemo& Memo_;
  // As the window was made.
  bool WordWrap_ = true;
  TScrollStyle ScrollBars_ = ssNone;
};

}  // namespace

std::unique_ptr<TControlPeer> MakeMemoWindow(TControl& Control) {
  return MakeWindow<TMemoWindow>(dynamic_cast<TMemo&>(Control));
}

}  // namespace vx
