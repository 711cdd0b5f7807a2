// Shows a small dialog-like window with the setup's banner and standard controls,
// left-to-right and mirrored, and saves each into VX_SHOT_DIR: the check that screenshots show
// what a user would see. Prints the DPI the process sees, so a run at each DPI shows what Wine
// reports.
//
//   tools/vx shots build/win64/tests/shots/screenshot_demo.exe
#include <windows.h>

#include <cstdio>
#include <string>

#include "rtl/Exception.h"
#include "shots/WinScreenshot.h"
#include "win/WinHandle.h"
#include "win/WinString.h"

namespace {

using namespace vx;

constexpr wchar_t kClassName[] = L"VxScreenshotDemo";

int gDpi = 96;
TBitmapHandle gBanner;  // drawn at twice its size on the form

int Scale(int Value) {
  return MulDiv(Value, gDpi, 96);
}

// The banner at the top of the form, 513 x 49 at 96 DPI, smoothed when scaled.
void PaintBanner(HDC DC) {
  BITMAP size;
  if (!GetObjectW(gBanner.Get(), sizeof(size), &size)) return;
  TCreatedDC source(CreateCompatibleDC(DC));
  TSelectedObject selected(source.Get(), gBanner.Get());
  // A mirrored form must not mirror the picture.
  if (GetLayout(DC) & LAYOUT_RTL) SetLayout(DC, LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED);
  SetStretchBltMode(DC, HALFTONE);
  SetBrushOrgEx(DC, 0, 0, nullptr);
  StretchBlt(DC, Scale(8), Scale(8), Scale(513), Scale(49), source.Get(), 0, 0, size.bmWidth,
             size.bmHeight, SRCCOPY);
}

LRESULT CALLBACK DemoWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) noexcept {
  if (Message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Window, &ps);
    PaintBanner(dc);
    EndPaint(Window, &ps);
    return 0;
  }
  if (Message == WM_CTLCOLORSTATIC) {
    // Statics and check boxes on the form's grey, as the wizard's forms have them.
    SetBkColor(reinterpret_cast<HDC>(WParam), GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return DefWindowProcW(Window, Message, WParam, LParam);
}

// Entry points newer than the headers' Windows version, looked up when present.
template <class F>
F UserFunction(const char* Name) {
  return reinterpret_cast<F>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), Name)));
}

void ReportDpi(HWND Window) {
  TWindowDC screen(nullptr, GetDC(nullptr));
  std::printf("GetDeviceCaps(LOGPIXELSX) = %d\n", GetDeviceCaps(screen.Get(), LOGPIXELSX));
  if (auto f = UserFunction<UINT(WINAPI*)()>("GetDpiForSystem"))
    std::printf("GetDpiForSystem = %u\n", f());
  if (auto f = UserFunction<UINT(WINAPI*)(HWND)>("GetDpiForWindow"))
    std::printf("GetDpiForWindow = %u\n", f(Window));
  if (auto f = UserFunction<BOOL(WINAPI*)()>("IsProcessDPIAware"))
    std::printf("IsProcessDPIAware = %d\n", f());
  RECT r;
  GetClientRect(Window, &r);
  std::printf("client area = %ldx%ld\n", r.right, r.bottom);
  std::fflush(stdout);
}

class TDemoWindow {
 public:
  explicit TDemoWindow(bool Mirrored) {
    Font_.Reset(CreateFontW(-MulDiv(8, gDpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Shell Dlg 2"));
    if (!Font_) throw EOSError(u"CreateFontW failed", GetLastError());
    // The wizard's client area in 96-DPI units.
    RECT frame = {0, 0, Scale(529), Scale(353)};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | (Mirrored ? WS_EX_LAYOUTRTL : 0);
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    Window_.Reset(CreateWindowExW(exStyle, kClassName, L"Vexilon Setup", style, Scale(40),
                                  Scale(40), frame.right - frame.left, frame.bottom - frame.top,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    if (!Window_) throw EOSError(u"CreateWindowExW failed", GetLastError());

    Add(L"STATIC", L"Setup will install Vexilon into the following folder.", 0, 16, 70, 497, 16);
    Add(L"EDIT", L"C:\\Program Files\\Vexilon", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 16, 92,
        409, 21);
    Add(L"BUTTON", L"B&rowse...", BS_PUSHBUTTON | WS_TABSTOP, 433, 90, 80, 25);
    HWND shortcut = Add(L"BUTTON", L"Create a &desktop shortcut", BS_AUTOCHECKBOX | WS_TABSTOP, 16,
                        124, 300, 17);
    SendMessageW(shortcut, BM_SETCHECK, BST_CHECKED, 0);
    Add(L"BUTTON", L"Languages", BS_GROUPBOX, 16, 150, 497, 146);
    // A line per script of the setup's languages: the dialog font must draw them all.
    Add(L"STATIC", L"Deutsch: Übersetzungen für alle Sprachen", 0, 32, 172, 465, 16);
    Add(L"STATIC", L"Suomi: Käännökset ja ääkköset", 0, 32, 194, 465, 16);
    Add(L"STATIC", L"Français : Paramètres d'installation", 0, 32, 216, 465, 16);
    Add(L"STATIC", L"العربية: إعداد", 0, 32, 238, 465, 16);
    Add(L"STATIC", L"Русский: Установка", 0, 32, 260, 465, 16);
    Add(L"BUTTON", L"< &Back", BS_PUSHBUTTON | WS_TABSTOP, 269, 316, 75, 25);
    Add(L"BUTTON", L"&Next >", BS_DEFPUSHBUTTON | WS_TABSTOP, 349, 316, 75, 25);
    Add(L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 438, 316, 75, 25);
    ShowWindow(Window_.Get(), SW_SHOWNORMAL);
    UpdateWindow(Window_.Get());
  }
  TDemoWindow(const TDemoWindow&) = delete;
  TDemoWindow& operator=(const TDemoWindow&) = delete;

  HWND Handle() const { return Window_.Get(); }

 private:
  // The controls go with the window.
  HWND Add(const wchar_t* ClassName, const wchar_t* Text, DWORD Style, int X, int Y, int Width,
           int Height) {
    HWND control = CreateWindowExW(0, ClassName, Text, WS_CHILD | WS_VISIBLE | Style, Scale(X),
                                   Scale(Y), Scale(Width), Scale(Height), Window_.Get(), nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    if (!control) throw EOSError(u"CreateWindowExW failed for a control", GetLastError());
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(Font_.Get()), FALSE);
    return control;
  }

  TFontHandle Font_;     // outlives the window: its controls use it until destroyed
  TOwnedWindow Window_;  // with its controls
};

}  // namespace

int main() {
  try {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DemoWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kClassName;
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
    if (!RegisterClassExW(&wc)) throw EOSError(u"RegisterClassExW failed", GetLastError());

    TWindowDC screen(nullptr, GetDC(nullptr));
    gDpi = GetDeviceCaps(screen.Get(), LOGPIXELSY);
    screen.Close();
    gBanner.Reset(static_cast<HBITMAP>(
        LoadImageW(wc.hInstance, L"BANNER", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!gBanner) throw EOSError(u"Loading the banner failed", GetLastError());
    bool saved = false;
    for (const bool mirrored : {false, true}) {
      TDemoWindow window(mirrored);
      if (!mirrored) ReportDpi(window.Handle());
      saved = SaveScreenshot(window.Handle(), mirrored ? u"ScreenshotDemoRtl" : u"ScreenshotDemo");
    }
    if (!saved) {
      std::fprintf(stderr, "VX_SHOT_DIR is not set: no screenshots taken\n");
      return 2;
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screenshot_demo: %s\n", e.what());
    return 1;
  }
}
