#include "win/MessagePump.h"

#include <windows.h>

namespace vx {

bool ProcessMessages(bool OnlyOne) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    const bool escape = msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if (escape) return true;
    if (OnlyOne) break;
  }
  return false;
}

void ProcessPaintMessages() {
  MSG msg;
  // Bounded: a window that never validates itself must not hold the wait here.
  for (int i = 0; i < 64 && PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
    DispatchMessageW(&msg);
}

}  // namespace vx
