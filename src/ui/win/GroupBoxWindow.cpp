// The window of a group box (and of a radio group): a container of our own that draws the
// etched frame and the caption itself, so that it never paints over its children, and that
// hands its children's notifications to them like every window of ours. Right to left the
// caption stands at the right end of the frame.
#include <algorithm>

#include "ui/controls/GroupBox.h"
#include "ui/win/WinPeer.h"
#include "ui/win/WindowPeers.h"
#include "win/WinString.h"

namespace vx {

namespace {

// Where the caption starts along the top edge, and the air around it, in 96-DPI units.
constexpr int kCaptionIndent = 8;
constexpr int kCaptionPadding = 2;

class TGroupBoxWindow : public TWinPeer {
 public:
  explicit TGroupBoxWindow(TCustomGroupBox& Group) : TWinPeer(Group), Group_(Group) {}

 protected:
  void CreateParams(TCreateParams& Params) override {
    TWinPeer::CreateParams(Params);
    Params.ClassName = kContainerClassName;
    Params.OwnClass = true;
    Params.Style |= WS_CLIPCHILDREN;
    // The focus goes to the controls inside.
    Params.Style &= ~static_cast<DWORD>(WS_TABSTOP);
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  DWORD BiDiExStyle() const override {
    return Group_.UseRightToLeftReading() ? WS_EX_RTLREADING : 0;
  }
  void ApplyBiDiMode() override {
    SetStyleBits(GWL_EXSTYLE, WS_EX_RTLREADING, BiDiExStyle());
    Invalidate();
  }
  void ApplyChange(uint32_t What) override {
    if (What & (ccText | ccEnabled | ccFont | ccBounds)) Invalidate();
  }
  bool HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override {
    switch (Message) {
      case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(Handle(), &r);
        FillRect(reinterpret_cast<HDC>(WParam), &r, BackgroundBrush());
        Result = TRUE;
        return true;
      }
      case WM_PAINT: {
        TPaintDC paint(Handle());
        Paint(paint.Get());
        Result = 0;
        return true;
      }
      case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(WParam));
        Result = 0;
        return true;
      case WM_UPDATEUISTATE:
        // The caption's mnemonic is underlined once the keyboard is used.
        Result = CallDefault(Message, WParam, LParam);
        Invalidate();
        return true;
      default:
        return TWinPeer::HandleMessage(Message, WParam, LParam, Result);
    }
  }

 private:
  void Paint(HDC DC) {
    TSelectObject font(
        DC, FontHandle() ? static_cast<HGDIOBJ>(FontHandle()) : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(DC, &metrics);
    RECT client;
    GetClientRect(Handle(), &client);

    // The frame runs through the middle of the caption's line.
    RECT frame = client;
    frame.top += metrics.tmHeight / 2;
    DrawEdge(DC, &frame, EDGE_ETCHED, BF_RECT);

    const std::u16string& caption = Group_.Text();
    if (caption.empty()) return;
    const bool rtl = Group_.UseRightToLeftReading();
    UINT format = DT_SINGLELINE | (rtl ? DT_RTLREADING : 0);
    const auto uiState = static_cast<DWORD>(SendMessageW(Handle(), WM_QUERYUISTATE, 0, 0));
    if (uiState & UISF_HIDEACCEL) format |= DT_HIDEPREFIX;
    // Measured whole; drawn shortened with an ellipsis when the frame is narrower.
    RECT text{0, 0, 0, 0};
    DrawTextW(DC, AsWide(caption), static_cast<int>(caption.size()), &text, format | DT_CALCRECT);
    format |= DT_END_ELLIPSIS;
    const int padding = Scale(kCaptionPadding);
    const int maxWidth = std::max<int>(client.right - 2 * Scale(kCaptionIndent) - 2 * padding, 0);
    const int width = std::min<int>(text.right, maxWidth);
    RECT band;
    band.top = client.top;
    band.bottom = client.top + metrics.tmHeight;
    if (rtl) {
      band.right = client.right - Scale(kCaptionIndent);
      band.left = band.right - width - 2 * padding;
    } else {
      band.left = client.left + Scale(kCaptionIndent);
      band.right = band.left + width + 2 * padding;
    }
    // The caption interrupts the frame.
    FillRect(DC, &band, BackgroundBrush());
    RECT inner{band.left + padding, band.top, band.right - padding, band.bottom};
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, Group_.Enabled() ? ColorRef(Group_.EffectiveFont().Color())
                                      : GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(DC, AsWide(caption), static_cast<int>(caption.size()), &inner,
              format | (rtl ? DT_RIGHT : DT_LEFT));
  }

  TCustomGroupBox& Group_;
};

}  // namespace

std::unique_ptr<TControlPeer> MakeGroupBoxWindow(TControl& Control) {
  return MakeWindow<TGroupBoxWindow>(dynamic_cast<TCustomGroupBox&>(Control));
}

namespace {

// The character after the caption's single '&', upper-cased; 0 when there is none.
wchar_t MnemonicOf(const std::u16string& Caption) {
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != u'&') continue;
    if (Caption[i + 1] == u'&') {
      ++i;  // "&&" is a literal ampersand
      continue;
    }
    wchar_t key[2] = {static_cast<wchar_t>(Caption[i + 1]), 0};
    CharUpperBuffW(key, 1);
    return key[0];
  }
  return 0;
}

}  // namespace

bool FocusGroupByMnemonic(HWND Dialog, wchar_t Key) {
  TWinPeer* peer = TWinPeer::FromHandle(Dialog);
  if (!peer || !Key) return false;
  wchar_t upper[2] = {Key, 0};
  CharUpperBuffW(upper, 1);
  const TComponent& form = peer->Control();
  for (int i = 0; i < form.ComponentCount(); ++i) {
    auto* group = dynamic_cast<TCustomGroupBox*>(form.Components(i));
    auto* window = group ? dynamic_cast<TWinPeer*>(group->Peer()) : nullptr;
    if (!window || MnemonicOf(group->Text()) != upper[0] || !IsWindowVisible(window->Handle()) ||
        !IsWindowEnabled(window->Handle()))
      continue;
    // Where Tab enters the group: its first tab stop (a radio group's checked button).
    HWND first = GetNextDlgTabItem(window->Handle(), nullptr, FALSE);
    if (!first || !IsChild(window->Handle(), first)) continue;
    SendMessageW(Dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    return true;
  }
  return false;
}

}  // namespace vx
