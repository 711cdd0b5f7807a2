#include "win/MessagePump.h"

#include <windows.h>

namespace vx {

bool IsEscapePress(unsigned Message, uintptr_t Key) {
  return (Message == WM_KEYDOWN || Message == WM_SYSKEYDOWN) && Key == VK_ESCAPE;
}

bool ProcessMessages(bool OnlyOne, bool* Quit) {
  if (Quit) *Quit = false;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Only the main loop may end the program: hand the message on to it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      if (Quit) *Quit = true;
      return true;
    }
    if (IsEscapePress(msg.message, msg.wParam)) return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if (OnlyOne) break;
  }
  return false;
}

bool CloseRequested() {
  MSG msg;
  const auto first = [&msg](UINT Message) {
    return PeekMessageW(&msg, nullptr, Message, Message, PM_NOREMOVE | PM_NOYIELD) != FALSE;
  };
  if (first(WM_QUIT) || first(WM_CLOSE)) return true;
  if (first(WM_SYSCOMMAND) && (msg.wParam & 0xFFF0) == SC_CLOSE) return true;
  if ((first(WM_NCLBUTTONDOWN) || first(WM_NCLBUTTONUP)) && msg.wParam == HTCLOSE) return true;
  if (first(WM_SYSKEYDOWN) && msg.wParam == VK_F4) return true;
  if (first(WM_KEYDOWN) && IsEscapePress(msg.message, msg.wParam)) return true;
  return false;
}

void ProcessPaintMessages() {
  MSG msg;
  // Bounded: a window that never validates itself must not hold the wait here.
  for (int i = 0; i < 64 && PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
    DispatchMessageW(&msg);
}

}  // namespace vx
