// The window of a label: a static control that reports clicks, draws the label's colours
// (or the parent's background when transparent), fits itself to its text when AutoSize
// is set, and sits right before its FocusControl in the window order so that its
// mnemonic moves the focus there.
#include "ui/controls/Label.h"
#include "ui/win/WinPeer.h"
#include "ui/win/WindowPeers.h"
#include "win/WinString.h"

namespace vx {

namespace {

class TLabelWindow : public TWinPeer {
 public:
  explicit TLabelWindow(TLabel& Label) : TWinPeer(Label), Label_(Label) {}

 protected:
  void CreateParams(TCreateParams& Params) override {
    TWinPeer::CreateParams(Params);
    Params.ClassName = u"STATIC";
    Params.Style |= SS_NOTIFY | AlignmentStyle();
  }
  DWORD BiDiExStyle() const override {
    return Label_.UseRightToLeftReading() ? WS_EX_RTLREADING : 0;
  }
  void ApplyBiDiMode() override {
    SetStyleBits(GWL_EXSTYLE, WS_EX_RTLREADING, BiDiExStyle());
    SetStyleBits(GWL_STYLE, SS_TYPEMASK, AlignmentStyle());
  }
  void Created() override {
    if (TWinControl* focus = Label_.FocusControl())
      if (auto* peer = dynamic_cast<TWinPeer*>(focus->Peer())) PlaceBefore(peer->Handle());
    FitToText();
    // While the window is being made the control does not know its peer yet, so the
    // fitted bounds are not passed on: apply them here.
    ApplyBounds();
  }
  void ApplyChange(uint32_t What) override {
    if (What & ccStyle) SetStyleBits(GWL_STYLE, SS_TYPEMASK, AlignmentStyle());
    // The reading order changes neither the text's size nor the anchored edge (that
    // follows the parent's mirroring).
    if (What & (ccText | ccFont | ccStyle)) FitToText();
  }
  bool Reflect(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override {
    if (Message == WM_COMMAND && HIWORD(WParam) == STN_CLICKED) {
      if (Label_.OnClick) Label_.OnClick(&Label_);
      Result = 0;
      return true;
    }
    if (Message == WM_CTLCOLORSTATIC && Label_.Transparent()) {
      // The parent's background, drawn under the text.
      HDC dc = reinterpret_cast<HDC>(WParam);
      SetTextColor(dc, ColorRef(Label_.EffectiveFont().Color()));
      SetBkMode(dc, TRANSPARENT);
      TWinPeer* parent = ParentPeer();
      Result = reinterpret_cast<LRESULT>(parent ? parent->BackgroundBrush()
                                                : GetSysColorBrush(COLOR_BTNFACE));
      return true;
    }
    return TWinPeer::Reflect(Message, WParam, LParam, Result);
  }

 private:
  DWORD AlignmentStyle() const {
    switch (Label_.DrawAlignment()) {
      case taRightJustify:
        return SS_RIGHT;
      case taCenter:
        return SS_CENTER;
      case taLeftJustify:
        break;
    }
    return Label_.WordWrap() ? SS_LEFT : SS_LEFTNOWORDWRAP;
  }

  void FitToText() {
    if (!Label_.AutoSize() || !Handle()) return;
    TWindowDC dc(Handle());
    TSelectObject font(dc.Get(), FontHandle() ? static_cast<HGDIOBJ>(FontHandle())
                                              : GetStockObject(DEFAULT_GUI_FONT));
    std::u16string text = Label_.Text();
    if (text.empty()) text = u" ";  // an empty label keeps one line's height
    RECT r{0, 0, Label_.WordWrap() ? Scale(Label_.Width()) : 0, 0};
    UINT flags = DT_CALCRECT | DT_EXPANDTABS;
    if (Label_.WordWrap()) flags |= DT_WORDBREAK;
    DrawTextW(dc.Get(), AsWide(text), static_cast<int>(text.size()), &r, flags);
    // Round up, so that scaling back never takes a pixel of the text away.
    const int width = (r.right * 96 + Dpi() - 1) / Dpi();
    const int height = (r.bottom * 96 + Dpi() - 1) / Dpi();
    Label_.AdjustBounds(width, height);
  }

  TLabel& Label_;
};

}  // namespace

std::unique_ptr<TControlPeer> MakeLabelWindow(TControl& Control) {
  return MakeWindow<TLabelWindow>(dynamic_cast<TLabel&>(Control));
}

}  // namespace vx
