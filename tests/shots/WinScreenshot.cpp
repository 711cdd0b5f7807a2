#include "shots/WinScreenshot.h"

#include <utility>

#include "rtl/Exception.h"
#include "rtl/SysUtils.h"
#include "win/WinHandle.h"
#include "win/WinString.h"

namespace vx {

namespace {

[[noreturn]] void RaiseLastError(const char16_t* What) {
  const DWORD error = GetLastError();
  std::u16string message = std::u16string(What) + u" failed";
  if (error != 0) message += u" (error " + UIntToStr(error) + u")";
  throw EOSError(std::move(message), error);
}

// Repaints the window and its children now and handles what that queues, then gives the X
// server a moment to answer for a window just shown (exposure, placement). The pictures came
// out the same without the pause under Wine 8; it is a margin, not a measured need.
void LetWindowSettle(HWND Window) {
  RedrawWindow(Window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= 50) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50 - elapsed, QS_ALLINPUT);
  }
  GdiFlush();
}

}  // namespace

TRgbImage CaptureWindow(HWND Window) {
  if (!IsWindow(Window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    RaiseLastError(u"Capturing a window");
  }
  if (!IsWindowVisible(Window)) throw EInvalidOperation(u"Cannot capture a hidden window");
  LetWindowSettle(Window);

  RECT bounds;
  if (!GetWindowRect(Window, &bounds)) RaiseLastError(u"GetWindowRect");
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  if (width <= 0 || height <= 0) throw EInvalidOperation(u"Cannot capture an empty window");

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  TBitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) RaiseLastError(u"CreateDIBSection");
  TCreatedDC memory(CreateCompatibleDC(nullptr));
  if (!memory) RaiseLastError(u"CreateCompatibleDC");
  {
    TSelectedObject selected(memory.Get(), bitmap.Get());
    if (!selected) RaiseLastError(u"SelectObject");
    // From the screen, where the window is drawn as a whole. Under Wine, PrintWindow gives
    // only the background, and a window DC of a mirrored window gives the picture flipped.
    TWindowDC screen(nullptr, GetDC(nullptr));
    if (!screen) RaiseLastError(u"GetDC");
    // BitBlt does not always say why it failed (Wine's null graphics driver, which has no
    // screen, says nothing): no stale error in the message then.
    SetLastError(ERROR_SUCCESS);
    const BOOL ok = BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), bounds.left, bounds.top,
                           SRCCOPY | CAPTUREBLT);
    if (!ok) RaiseLastError(u"Copying the window's pixels from the screen");
    GdiFlush();
  }

  TRgbImage image;
  image.Width = static_cast<uint32_t>(width);
  image.Height = static_cast<uint32_t>(height);
  image.Pixels.resize(size_t{image.Width} * image.Height * 3);
  // DIB rows are blue-green-red and padded to four bytes.
  const size_t stride = (size_t{image.Width} * 3 + 3) & ~size_t{3};
  const auto* source = static_cast<const uint8_t*>(bits);
  uint8_t* target = image.Pixels.data();
  for (uint32_t y = 0; y < image.Height; ++y) {
    const uint8_t* row = source + stride * y;
    for (uint32_t x = 0; x < image.Width; ++x, row += 3, target += 3) {
      target[0] = row[2];
      target[1] = row[1];
      target[2] = row[0];
    }
  }
  return image;
}

void WritePngFile(const TRgbImage& Image, const std::u16string& FileName) {
  const std::vector<uint8_t> png = EncodePng(Image);
  THandle file(CreateFileW(AsWide(FileName), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) RaiseLastError((u"Creating " + FileName).c_str());
  DWORD written = 0;
  if (!WriteFile(file.Get(), png.data(), static_cast<DWORD>(png.size()), &written, nullptr) ||
      written != png.size())
    RaiseLastError((u"Writing " + FileName).c_str());
}

void SaveWindowPng(HWND Window, const std::u16string& FileName) {
  WritePngFile(CaptureWindow(Window), FileName);
}

bool SaveScreenshot(HWND Window, const std::u16string& Name) {
  const std::u16string variable(kScreenshotDirVariable);
  std::u16string dir(MAX_PATH, u'\0');
  for (;;) {
    const DWORD length = GetEnvironmentVariableW(AsWide(variable), AsWide(dir.data()),
                                                 static_cast<DWORD>(dir.size()));
    if (length == 0) return false;
    // A buffer too small gets the size needed, terminator included.
    if (length < dir.size()) {
      dir.resize(length);
      break;
    }
    dir.resize(length);
  }
  if (dir.back() != u'\\' && dir.back() != u'/') dir += u'\\';
  SaveWindowPng(Window, dir + Name + u".png");
  return true;
}

}  // namespace vx
