#include "ui/win/WinPeer.h"

#include "rtl/Format.h"
#include "ui/controls/Application.h"
#include "ui/controls/Form.h"
#include "ui/controls/Screen.h"
#include "ui/win/FormWindow.h"
#include "win/WinString.h"

namespace vx {

namespace {

const wchar_t kPeerProp[] = L"VxPeer";

// The peer whose window CreateWindowExW is making: an owner-drawn list asks its parent
// for the item height before the window can be found by its id.
thread_local TWinPeer* Creating = nullptr;

int NextControlId() {
  static int id = 1000;
  return ++id;
}

}  // namespace

HINSTANCE ModuleInstance() {
  return GetModuleHandleW(nullptr);
}

TWinPeer::TWinPeer(TControl& Control) : Control_(Control) {
  if (TWinPeer* parent = ParentPeer())
    Dpi_ = parent->Dpi();
  else
    Dpi_ = Screen().PixelsPerInch();
}

TWinPeer::~TWinPeer() {
  if (!Handle_) return;
  HWND window = Handle_;
  DestroyWindow(window);
  // DestroyWindow unbinds through WM_NCDESTROY; a window of another thread would not.
  if (Handle_) Unbind();
}

TWinPeer* TWinPeer::FromHandle(HWND Window) {
  return Window ? static_cast<TWinPeer*>(GetPropW(Window, kPeerProp)) : nullptr;
}

TWinPeer* TWinPeer::ParentPeer() const {
  TWinControl* parent = Control_.Parent();
  return parent ? dynamic_cast<TWinPeer*>(parent->Peer()) : nullptr;
}

HWND TWinPeer::ParentHandle() const {
  TWinPeer* parent = ParentPeer();
  return parent ? parent->Handle() : nullptr;
}

void TWinPeer::CreateParams(TCreateParams& Params) {
  Params.Parent = ParentHandle();
  if (Control_.Visible()) Params.Style |= WS_VISIBLE;
  if (!Control_.Enabled()) Params.Style |= WS_DISABLED;
  if (auto* w = dynamic_cast<TWinControl*>(&Control_); w && w->TabStop())
    Params.Style |= WS_TABSTOP;
  Params.ExStyle |= BiDiExStyle();
}

void TWinPeer::Create() {
  TCreateParams params;
  CreateParams(params);
  DefaultProc_ = params.DefaultProc;
  ApplyFont();
  const RECT r = BoundsRect();
  const bool child = (params.Style & WS_CHILD) != 0;
  TWinPeer* outer = Creating;
  Creating = this;
  HWND window = CreateWindowExW(
      params.ExStyle, AsWide(params.ClassName), AsWide(WindowText()), params.Style, r.left, r.top,
      r.right - r.left, r.bottom - r.top, params.Parent,
      child ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())) : nullptr,
      ModuleInstance(), params.OwnClass ? this : nullptr);
  Creating = outer;
  if (!window)
    throw EOSError(Format(u"Cannot create the window of %s (%s): system error %d",
                          {Control_.Name(), params.ClassName, static_cast<int>(GetLastError())}));
  if (!params.OwnClass) {
    Bind(window);
    WNDPROC proc = &TWinPeer::WindowProc;
    DefaultProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  }
  if (Font_) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(Font_.Get()), FALSE);
  Created();
  UpdateHint();
}

void TWinPeer::UpdateHint() {
  if (TCustomForm* form = GetParentForm(&Control_); form && form != &Control_)
    if (auto* peer = dynamic_cast<TFormWindow*>(form->Peer())) peer->UpdateHint(*this);
}

void TWinPeer::Bind(HWND Window) {
  Handle_ = Window;
  SetPropW(Window, kPeerProp, this);
}

void TWinPeer::Unbind() {
  if (!Handle_) return;
  RemovePropW(Handle_, kPeerProp);
  Handle_ = nullptr;
}

LRESULT CALLBACK TWinPeer::WindowProc(HWND Window, UINT Message, WPARAM WParam,
                                      LPARAM LParam) noexcept {
  TWinPeer* peer = FromHandle(Window);
  if (!peer && Message == WM_NCCREATE) {
    peer = static_cast<TWinPeer*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
    if (peer) peer->Bind(Window);
  }
  if (!peer) return DefWindowProcW(Window, Message, WParam, LParam);
  return peer->Dispatch(Message, WParam, LParam);
}

LRESULT TWinPeer::Dispatch(UINT Message, WPARAM WParam, LPARAM LParam) {
  try {
    LRESULT result = 0;
    if (HandleMessage(Message, WParam, LParam, result)) return result;
  } catch (const std::exception& e) {
    Application().HandleException(e);
    return 0;
  } catch (...) {
    Application().HandleException(Exception(u"Unknown exception in a window procedure"));
    return 0;
  }
  HWND window = Handle_;
  WNDPROC proc = DefaultProc_;
  if (Message == WM_NCDESTROY) {
    // Give a subclassed control its own procedure back before it goes.
    if (proc && GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(proc)) {
      WNDPROC ours = &TWinPeer::WindowProc;
      if (GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(ours))
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    }
    Unbind();
  }
  return proc ? CallWindowProcW(proc, window, Message, WParam, LParam)
              : DefWindowProcW(window, Message, WParam, LParam);
}

LRESULT TWinPeer::CallDefault(UINT Message, WPARAM WParam, LPARAM LParam) {
  return DefaultProc_ ? CallWindowProcW(DefaultProc_, Handle_, Message, WParam, LParam)
                      : DefWindowProcW(Handle_, Message, WParam, LParam);
}

namespace {

LPCWSTR CursorResource(TCursor Cursor) {
  switch (Cursor) {
    case crHourGlass:
      return IDC_WAIT;
    case crHandPoint:
      return IDC_HAND;
    case crIBeam:
      return IDC_IBEAM;
    case crArrow:
      return IDC_ARROW;
    default:
      return nullptr;
  }
}

}  // namespace

bool TWinPeer::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
  switch (Message) {
    case WM_SETFOCUS:
      if (auto* w = dynamic_cast<TWinControl*>(&Control_))
        if (TCustomForm* form = GetParentForm(w); form && form != w) form->FocusChanged(w);
      return false;
    case WM_SETCURSOR: {
      LPCWSTR cursor = CursorResource(Screen().Cursor());
      if (!cursor && LOWORD(LParam) == HTCLIENT) cursor = CursorResource(Control_.Cursor());
      if (!cursor) return false;
      SetCursor(LoadCursorW(nullptr, cursor));
      Result = TRUE;
      return true;
    }
    case WM_MOUSEMOVE:
      Application().SetHint(Control_.Hint());
      return false;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
      return ReflectToChild(Message, WParam, LParam, Result);
    default:
      return false;
  }
}

bool TWinPeer::ReflectToChild(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
  HWND child = nullptr;
  switch (Message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
      child = reinterpret_cast<HWND>(LParam);
      break;
    case WM_NOTIFY:
      child = reinterpret_cast<NMHDR*>(LParam)->hwndFrom;
      break;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(LParam);
      if (item->CtlType != ODT_MENU) child = item->hwndItem;
      break;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(LParam);
      if (item->CtlType == ODT_MENU) return false;
      child = GetDlgItem(Handle_, static_cast<int>(item->CtlID));
      if (!child && Creating && Creating != this) return Creating->Reflect(Message, WParam, LParam, Result);
      break;
    }
    case WM_COMPAREITEM:
      child = reinterpret_cast<COMPAREITEMSTRUCT*>(LParam)->hwndItem;
      break;
    case WM_DELETEITEM:
      child = reinterpret_cast<DELETEITEMSTRUCT*>(LParam)->hwndItem;
      break;
    default:
      return false;
  }
  TWinPeer* peer = FromHandle(child);
  if (!peer || peer == this) return false;
  return peer->Reflect(Message, WParam, LParam, Result);
}

COLORREF TWinPeer::ColorRef(TColor Color) {
  if (Color & clSystemColor) return GetSysColor(Color & 0xFF);
  return static_cast<COLORREF>(Color & 0xFFFFFF);
}

HBRUSH TWinPeer::BackgroundBrush() {
  const TColor color = Control_.Color();
  if (color & clSystemColor) return GetSysColorBrush(color & 0xFF);
  if (!Brush_ || BrushColor_ != color) {
    Brush_.Reset(CreateSolidBrush(ColorRef(color)));
    BrushColor_ = color;
  }
  return Brush_.Get();
}

bool TWinPeer::Reflect(UINT Message, WPARAM WParam, LPARAM, LRESULT& Result) {
  switch (Message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      HDC dc = reinterpret_cast<HDC>(WParam);
      SetTextColor(dc, ColorRef(Control_.EffectiveFont().Color()));
      SetBkColor(dc, ColorRef(Control_.Color()));
      Result = reinterpret_cast<LRESULT>(BackgroundBrush());
      return true;
    }
    default:
      return false;
  }
}

std::u16string TWinPeer::WindowText() const {
  return Control_.Text();
}

void TWinPeer::Changed(uint32_t What) {
  if (!Handle_) return;
  if (What & ccFont) ApplyFont();
  if (What & ccBounds) ApplyBounds();
  if (What & ccText) {
    const std::u16string text = WindowText();
    const int length = GetWindowTextLengthW(Handle_);
    std::u16string current(static_cast<size_t>(length) + 1, u'\0');
    current.resize(static_cast<size_t>(GetWindowTextW(Handle_, AsWide(current.data()), length + 1)));
    if (current != text) SetWindowTextW(Handle_, AsWide(text));
  }
  if (What & ccEnabled) EnableWindow(Handle_, Control_.Enabled());
  if (What & ccVisible) ShowWindow(Handle_, Control_.Visible() ? SW_SHOWNA : SW_HIDE);
  if (What & ccBiDiMode) ApplyBiDiMode();
  if (What & ccStyle) {
    if (auto* w = dynamic_cast<TWinControl*>(&Control_))
      SetStyleBits(GWL_STYLE, WS_TABSTOP, w->TabStop() ? WS_TABSTOP : 0);
  }
  if (What & ccTabOrder) {
    // The window order is the tab order: put the siblings in order again.
    if (TWinControl* parent = Control_.Parent()) {
      HWND after = HWND_TOP;
      for (TWinControl* w : parent->TabOrderedChildren())
        if (auto* peer = dynamic_cast<TWinPeer*>(w->Peer()); peer && peer->Handle()) {
          SetWindowPos(peer->Handle(), after, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
          after = peer->Handle();
        }
    }
  }
  if (What & ccColor) InvalidateRect(Handle_, nullptr, TRUE);
  if (What & ccHint) UpdateHint();
  ApplyChange(What);
}

void TWinPeer::ApplyChange(uint32_t) {}

RECT TWinPeer::BoundsRect() const {
  return RECT{Scale(Control_.Left()), Scale(Control_.Top()), Scale(Control_.Right()),
              Scale(Control_.Bottom())};
}

void TWinPeer::ApplyBounds() {
  const RECT r = BoundsRect();
  SetWindowPos(Handle_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinPeer::ApplyFont() {
  const TFont& font = Control_.EffectiveFont();
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(std::abs(font.Height()), Dpi_, 96);
  if (font.Height() > 0) lf.lfHeight = -lf.lfHeight;
  lf.lfWeight = font.Style().Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = font.Style().Contains(fsItalic);
  lf.lfUnderline = font.Style().Contains(fsUnderline);
  lf.lfStrikeOut = font.Style().Contains(fsStrikeOut);
  lf.lfCharSet = font.Charset();
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = font.Pitch() == fpFixed      ? FIXED_PITCH
                        : font.Pitch() == fpVariable ? VARIABLE_PITCH
                                                     : DEFAULT_PITCH;
  const std::u16string& name = font.Name();
  const size_t n = std::min(name.size(), size_t{LF_FACESIZE - 1});
  std::copy_n(name.data(), n, lf.lfFaceName);
  TFontObject made(CreateFontIndirectW(&lf));
  if (!made) return;  // keep the font the window has
  if (Handle_) SendMessageW(Handle_, WM_SETFONT, reinterpret_cast<WPARAM>(made.Get()), TRUE);
  Font_ = std::move(made);
}

DWORD TWinPeer::BiDiExStyle() const {
  return Control_.UseRightToLeftReading() ? WS_EX_RTLREADING | WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR
                                          : 0;
}

void TWinPeer::ApplyBiDiMode() {
  SetStyleBits(GWL_EXSTYLE, WS_EX_RTLREADING | WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR, BiDiExStyle());
}

namespace {

// Whether a change of these style bits changes the window's frame, which the system takes
// up only through SWP_FRAMECHANGED. Alignment and reading order are read when the window
// paints; a left scroll bar matters only to a window that shows one (one that shows it
// later takes its frame up then).
bool ChangesFrame(int Index, DWORD Changed, DWORD Style) {
  if (Index == GWL_EXSTYLE) {
    constexpr DWORD kFrame = WS_EX_LAYOUTRTL | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE |
                             WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW;
    return (Changed & kFrame) != 0 ||
           ((Changed & WS_EX_LEFTSCROLLBAR) != 0 && (Style & (WS_VSCROLL | WS_HSCROLL)) != 0);
  }
  constexpr DWORD kFrame = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX |
                           WS_MAXIMIZEBOX | WS_VSCROLL | WS_HSCROLL;
  return (Changed & kFrame) != 0;
}

}  // namespace

void TWinPeer::SetStyleBits(int Index, DWORD Mask, DWORD Bits) {
  const auto old = static_cast<DWORD>(GetWindowLongPtrW(Handle_, Index));
  const DWORD now = (old & ~Mask) | (Bits & Mask);
  if (now == old) return;
  SetWindowLongPtrW(Handle_, Index, static_cast<LONG_PTR>(now));
  // A frame change costs a round of messages per window, and a language switch restyles
  // every control: only when the frame really changes.
  if (ChangesFrame(Index, old ^ now, static_cast<DWORD>(GetWindowLongPtrW(Handle_, GWL_STYLE))))
    SetWindowPos(Handle_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  InvalidateRect(Handle_, nullptr, TRUE);
}

void TWinPeer::SetDpi(int Dpi) {
  Dpi_ = Dpi;
  ApplyFont();
  ApplyBounds();
  if (auto* w = dynamic_cast<TWinControl*>(&Control_))
    for (int i = 0; i < w->ControlCount(); ++i)
      if (auto* peer = dynamic_cast<TWinPeer*>(w->Controls(i)->Peer())) peer->SetDpi(Dpi);
}

void TWinPeer::SetFocus() {
  if (Handle_) ::SetFocus(Handle_);
}

bool TWinPeer::Focused() const {
  return Handle_ && GetFocus() == Handle_;
}

void TWinPeer::Invalidate() {
  if (Handle_) InvalidateRect(Handle_, nullptr, TRUE);
}

void TWinPeer::Repaint() {
  RedrawWindow(Handle_, nullptr, nullptr,
               RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TWinPeer::PlaceBefore(HWND Next) {
  if (!Handle_ || !Next || Next == Handle_) return;
  HWND previous = GetWindow(Next, GW_HWNDPREV);
  if (previous == Handle_) return;
  SetWindowPos(Handle_, previous ? previous : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinPeer::RecreateWindow() {
  if (!Handle_) return;
  HWND previous = GetWindow(Handle_, GW_HWNDPREV);
  const bool focused = Focused();
  DestroyWindow(Handle_);
  if (Handle_) Unbind();
  Create();
  SetWindowPos(Handle_, previous ? previous : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (focused) ::SetFocus(Handle_);
}

}  // namespace vx
