// The message loop on Windows. The active form's dialog manager sees every message first,
// so Tab, arrow keys, mnemonics, Enter and Escape work in every form.
#include <windows.h>

#include <commctrl.h>

#include "ui/controls/Application.h"
#include "ui/controls/Form.h"
#include "ui/controls/Screen.h"
#include "ui/win/WinPeer.h"
#include "ui/win/WindowPeers.h"
#include "win/WinString.h"

namespace vx {

namespace {

void RegisterClasses() {
  WNDCLASSEXW form{};
  form.cbSize = sizeof(form);
  form.style = CS_DBLCLKS;
  // Bound to its peer in WM_NCCREATE; unhandled messages go to DefDlgProcW.
  form.lpfnWndProc = &TWinPeer::WindowProc;
  form.cbWndExtra = DLGWINDOWEXTRA;
  form.hInstance = ModuleInstance();
  form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The program's icon in the sizes the system draws at this DPI (the icon file has them
  // from 16 to 256 pixels), so captions and the task bar stay sharp.
  form.hIcon = static_cast<HICON>(LoadImageW(ModuleInstance(), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  form.hIconSm = static_cast<HICON>(
      LoadImageW(ModuleInstance(), MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  form.lpszClassName = reinterpret_cast<const wchar_t*>(kFormClassName);
  RegisterClassExW(&form);

  WNDCLASSEXW container{};
  container.cbSize = sizeof(container);
  container.style = CS_DBLCLKS;
  container.lpfnWndProc = &TWinPeer::WindowProc;
  container.hInstance = ModuleInstance();
  container.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  container.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  container.lpszClassName = reinterpret_cast<const wchar_t*>(kContainerClassName);
  RegisterClassExW(&container);
}

// The form whose dialog manager gets the message: the active window's form.
HWND DialogFor(const MSG& Message) {
  HWND active = GetActiveWindow();
  if (!active || (Message.hwnd != active && !IsChild(active, Message.hwnd))) return nullptr;
  return TWinPeer::FromHandle(active) ? active : nullptr;
}

void Dispatch(MSG& Message) {
  HWND dialog = DialogFor(Message);
  if (dialog && Message.message == WM_SYSCHAR &&
      FocusGroupByMnemonic(dialog, static_cast<wchar_t>(Message.wParam)))
    return;
  if (dialog && IsDialogMessageW(dialog, &Message)) return;
  TranslateMessage(&Message);
  DispatchMessageW(&Message);
}

}  // namespace

void TApplication::Initialize() {
  if (Initialized_) return;
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS |
                   ICC_TREEVIEW_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);
  {
    HDC screen = GetDC(nullptr);
    if (screen) {
      Screen().SetPixelsPerInch(GetDeviceCaps(screen, LOGPIXELSY));
      ReleaseDC(nullptr, screen);
    }
  }
  Screen().OnCursorChange = [](TCursor Cursor) {
    POINT p;
    GetCursorPos(&p);
    // Let the window under the mouse choose again (WM_SETCURSOR) at once.
    if (Cursor == crHourGlass)
      SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    else
      SetCursorPos(p.x, p.y);
  };
  RegisterClasses();
  RegisterWindowPeers();
  Initialized_ = true;
}

void TApplication::Run() {
  Initialize();
  if (MainForm_) MainForm_->Show();
  while (!Terminated_) {
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      Terminated_ = true;
      break;
    }
    Dispatch(message);
  }
}

void TApplication::Terminate() {
  if (Terminated_) return;
  Terminated_ = true;
  PostQuitMessage(0);
}

void TApplication::ProcessMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The loop that owns the quit message must see it.
      PostQuitMessage(static_cast<int>(message.wParam));
      Terminated_ = true;
      return;
    }
    Dispatch(message);
  }
}

bool TApplication::HandleMessage() {
  MSG message;
  const BOOL got = GetMessageW(&message, nullptr, 0, 0);
  if (got == 0 || got == -1) {
    PostQuitMessage(got == 0 ? static_cast<int>(message.wParam) : 0);
    Terminated_ = true;
    return false;
  }
  Dispatch(message);
  return true;
}

void TApplication::HandleException(const std::exception& E) noexcept {
  try {
    if (OnException) {
      OnException(E);
      return;
    }
    const auto* ours = dynamic_cast<const Exception*>(&E);
    const std::u16string text = ours ? ours->Message() : FromUtf8(E.what());
    HWND owner = GetActiveWindow();
    MessageBoxW(owner, AsWide(text), Title_.empty() ? nullptr : AsWide(Title_),
                MB_OK | MB_ICONERROR | (ApplicationBiDiMode() != bdLeftToRight ? MB_RTLREADING | MB_RIGHT : 0));
  } catch (...) {
  }
}

}  // namespace vx
