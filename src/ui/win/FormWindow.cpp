#include "ui/win/FormWindow.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

#include "ui/controls/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/Screen.h"
#include "ui/win/WindowPeers.h"
#include "win/WinEnumCallback.h"
#include "win/WinHandle.h"
#include "win/WinString.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace vx {

namespace {

using TGetDpiForWindow = UINT(WINAPI*)(HWND);
using TAdjustWindowRectExForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

// Newer than the oldest system we run on: looked up once.
template <class F>
F User32Function(const char* Name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  FARPROC proc = user32 ? GetProcAddress(user32, Name) : nullptr;
  F result = nullptr;
  static_assert(sizeof(result) == sizeof(proc));
  std::memcpy(&result, &proc, sizeof(proc));
  return result;
}

int WindowDpi(HWND Window) {
  static const auto get = User32Function<TGetDpiForWindow>("GetDpiForWindow");
  if (get) {
    const UINT dpi = get(Window);
    if (dpi) return static_cast<int>(dpi);
  }
  return Screen().PixelsPerInch();
}

// Disables the other enabled top-level windows of the thread while a modal form runs,
// and enables them again before the form hides, so that activation returns to them.
class TDisabledWindows {
 public:
  explicit TDisabledWindows(HWND Modal) : Modal_(Modal) {
    EnumerateWith(
        [this](HWND Window) {
          if (Window != Modal_ && IsWindowVisible(Window) && IsWindowEnabled(Window))
            Windows_.push_back(Window);
          return true;
        },
        [](auto& Callback) {
          return EnumThreadWindows(GetCurrentThreadId(), Callback.WithParam, Callback.Param());
        });
    for (HWND w : Windows_) EnableWindow(w, FALSE);
  }
  ~TDisabledWindows() { Restore(); }
  TDisabledWindows(const TDisabledWindows&) = delete;
  TDisabledWindows& operator=(const TDisabledWindows&) = delete;

  void Restore() {
    for (HWND w : Windows_)
      if (IsWindow(w)) EnableWindow(w, TRUE);
    Windows_.clear();
  }

 private:
  HWND Modal_;
  std::vector<HWND> Windows_;
};

HWND FormHandle(const TCustomForm* Form) {
  auto* peer = Form ? dynamic_cast<TWinPeer*>(Form->Peer()) : nullptr;
  return peer ? peer->Handle() : nullptr;
}

}  // namespace

void TFormWindow::CreateParams(TCreateParams& Params) {
  Params.ClassName = kFormClassName;
  Params.OwnClass = true;
  Params.DefaultProc = &DefDlgProcW;
  Params.Parent = ParentHandle();
  Params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  Params.ExStyle = WS_EX_CONTROLPARENT;
  switch (Form_.BorderStyle()) {
    case bsNone:
      Params.Style |= WS_POPUP;
      break;
    case bsSingle:
      Params.Style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
      break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
      Params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
      Params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      Params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeable:
      Params.Style |= WS_OVERLAPPEDWINDOW;
      break;
  }
  if (!Form_.Enabled()) Params.Style |= WS_DISABLED;
  Params.ExStyle |= BiDiExStyle();
}

HWND TFormWindow::ParentHandle() const {
  // Owned by the main form, so that it stays above it and leaves the taskbar to it.
  HWND main = FormHandle(Application().MainForm());
  return main != Handle() ? main : nullptr;
}

DWORD TFormWindow::BiDiExStyle() const {
  // The caption reads right to left; the layout is mirrored by the form itself.
  return Form_.UseRightToLeftReading() ? WS_EX_RTLREADING : 0;
}

RECT TFormWindow::WindowRectFor(int Dpi) const {
  const int cw = Form_.ClientWidth() ? Form_.ClientWidth() : Form_.Width();
  const int ch = Form_.ClientHeight() ? Form_.ClientHeight() : Form_.Height();
  RECT r{0, 0, MulDiv(cw, Dpi, 96), MulDiv(ch, Dpi, 96)};
  const auto style = static_cast<DWORD>(Handle() ? GetWindowLongPtrW(Handle(), GWL_STYLE) : 0);
  const auto exStyle =
      static_cast<DWORD>(Handle() ? GetWindowLongPtrW(Handle(), GWL_EXSTYLE) : 0);
  static const auto adjust =
      User32Function<TAdjustWindowRectExForDpi>("AdjustWindowRectExForDpi");
  if (!adjust || !adjust(&r, style, FALSE, exStyle, static_cast<UINT>(Dpi)))
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return r;
}

RECT TFormWindow::BoundsRect() const {
  // The client size is what the form is authored in; the frame is the system's.
  RECT r = WindowRectFor(Dpi());
  OffsetRect(&r, -r.left, -r.top);
  if (Placed_) {
    RECT now;
    GetWindowRect(Handle(), &now);
    OffsetRect(&r, now.left, now.top);
  }
  return r;
}

void TFormWindow::ApplyBounds() {
  if (!Handle()) return;
  const RECT r = BoundsRect();
  SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFormWindow::Created() {
  const int dpi = WindowDpi(Handle());
  if (dpi != Dpi()) TWinPeer::SetDpi(dpi);
  ApplyBounds();
  SendMessageW(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
}

void TFormWindow::Place() {
  const RECT size = BoundsRect();
  const int w = size.right - size.left, h = size.bottom - size.top;
  HMONITOR monitor = MonitorFromWindow(Handle(), MONITOR_DEFAULTTOPRIMARY);
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoW(monitor, &info)) area = info.rcWork;
  RECT centre = area;
  const TCustomForm* main = Application().MainForm();
  HWND owner = nullptr;
  switch (Form_.Position()) {
    case poMainFormCenter:
      owner = main != &Form_ ? FormHandle(main) : nullptr;
      break;
    case poOwnerFormCenter:
      owner = GetWindow(Handle(), GW_OWNER);
      break;
    default:
      break;
  }
  if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &centre);
  int x = 0, y = 0;
  switch (Form_.Position()) {
    case poDesigned:
      x = Form_.Left();
      y = Form_.Top();
      break;
    case poDefault:
    case poDefaultPosOnly:
    case poDefaultSizeOnly:
    case poScreenCenter:
    case poDesktopCenter:
    case poMainFormCenter:
    case poOwnerFormCenter:
      x = centre.left + (centre.right - centre.left - w) / 2;
      y = centre.top + (centre.bottom - centre.top - h) / 2;
      break;
  }
  // Keep the window on the work area.
  x = std::max<int>(area.left, std::min<int>(x, area.right - w));
  y = std::max<int>(area.top, std::min<int>(y, area.bottom - h));
  SetWindowPos(Handle(), nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  Placed_ = true;
}

void TFormWindow::ShowWindowNow(bool Visible) {
  if (!Visible) {
    if (DrawingOff_) {
      // Painting back on first: else turning it on later would show the window again.
      DrawingOff_ = false;
      SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    }
    ShowWindow(Handle(), SW_HIDE);
    return;
  }
  if (!Placed_) Place();
  UpdateDefaultButton();
  ShowWindow(Handle(), SW_SHOWNORMAL);
  // The control the form names, else the first one in tab order.
  TWinControl* focus = Form_.ActiveControl();
  if (!focus || !focus->CanFocus()) focus = Form_.FindFirstFocusable();
  if (focus) {
    Form_.SetActiveControl(focus);
    focus->SetFocus();
  }
}

void TFormWindow::BringToFront() {
  if (!Handle()) return;
  SetForegroundWindow(Handle());
  SetActiveWindow(Handle());
}

void TFormWindow::SetDrawing(bool Enabled) {
  if (!Handle()) return;
  if (!Enabled) {
    // WM_SETREDRAW TRUE makes a window visible: only a shown form is switched off.
    if (DrawingOff_ || !IsWindowVisible(Handle())) return;
    SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    DrawingOff_ = true;
    return;
  }
  if (!DrawingOff_) return;
  DrawingOff_ = false;
  SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
  RedrawWindow(Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TFormWindow::ApplyChange(uint32_t What) {
  if (What & ccVisible) ShowWindowNow(Form_.Visible());
  if (What & ccState) UpdateDefaultButton();
}

void TFormWindow::UpdateHint(TWinPeer& Control) {
  const TControl& control = Control.Control();
  const bool show = Application().ShowHint() && control.ShowHint() && !control.Hint().empty();
  if (!Tips_ && !show) return;
  if (!Tips_) {
    Tips_.Reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                ModuleInstance(), nullptr));
    if (!Tips_) return;  // no tooltips: the hints are still the application's
  }
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(Control.Handle());
  SendMessageW(Tips_.Get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  if (!show) return;
  std::u16string text = control.Hint();
  tool.lpszText = AsWide(text.data());
  SendMessageW(Tips_.Get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TFormWindow::UpdateDefaultButton() {
  TButton* button = Form_.DefaultButton();
  auto* peer = button ? dynamic_cast<TWinPeer*>(button->Peer()) : nullptr;
  const int id = peer && peer->Handle() ? GetDlgCtrlID(peer->Handle()) : 0;
  // The dialog manager draws the new default button and the old one as plain.
  SendMessageW(Handle(), DM_SETDEFID, static_cast<WPARAM>(id), 0);
}

bool TFormWindow::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
  switch (Message) {
    case WM_CLOSE:
      Form_.Close();
      Result = 0;
      return true;
    case WM_COMMAND:
      // Enter and Escape, as the dialog manager reports them.
      if (HIWORD(WParam) == BN_CLICKED && (LParam == 0 || !FromHandle(reinterpret_cast<HWND>(LParam)))) {
        TButton* button = LOWORD(WParam) == IDCANCEL ? Form_.CancelButton()
                          : LOWORD(WParam) == IDOK   ? Form_.DefaultButton()
                                                     : nullptr;
        if (button) button->Click();
        Result = 0;
        return true;
      }
      return TWinPeer::HandleMessage(Message, WParam, LParam, Result);
    case DM_GETDEFID: {
      TButton* button = Form_.DefaultButton();
      auto* peer = button ? dynamic_cast<TWinPeer*>(button->Peer()) : nullptr;
      Result = peer && peer->Handle() ? MAKELRESULT(GetDlgCtrlID(peer->Handle()), DC_HASDEFID) : 0;
      return true;
    }
    case WM_CTLCOLORDLG: {
      Result = reinterpret_cast<LRESULT>(BackgroundBrush());
      return true;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(LParam);
      TWinPeer::SetDpi(HIWORD(WParam));
      SetWindowPos(Handle(), nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      Result = 0;
      return true;
    }
    default:
      return TWinPeer::HandleMessage(Message, WParam, LParam, Result);
  }
}

int TFormWindow::ShowModal() {
  TFormModalScope modal(Form_);
  HWND previous = GetActiveWindow();
  int result = mrCancel;
  {
    TDisabledWindows disabled(Handle());
    Form_.SetVisible(true);
    BringToFront();
    for (;;) {
      if (!Application().HandleMessage()) {
        // The program is ending: the quit message was posted again for the main loop.
        Form_.SetModalResult(mrCancel);
        break;
      }
      if (Form_.ModalResult() != mrNone && Form_.CloseModal()) break;
    }
    result = Form_.ModalResult();
    disabled.Restore();
    Form_.Hide();
  }
  if (previous && IsWindow(previous)) SetActiveWindow(previous);
  return result;
}

std::unique_ptr<TControlPeer> MakeFormWindow(TControl& Control) {
  return MakeWindow<TFormWindow>(dynamic_cast<TCustomForm&>(Control));
}

}  // namespace vx
