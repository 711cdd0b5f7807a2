#include "win/MessagePump.h"

#include <windows.h>

namespace vx {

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
    const bool escape = msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if (escape) return true;
    if (OnlyOne) break;
  }
  return false;
}

}  // namespace vx
