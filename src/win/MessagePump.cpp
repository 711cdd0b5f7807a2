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

}  // namespace vx
