#include <windows.h>

#include "update/UpdatePlatform.h"
#include "win/MessagePump.h"

namespace vx {

void SystemBusyCursor(bool Busy) {
  SetCursor(LoadCursorW(nullptr, Busy ? IDC_WAIT : IDC_ARROW));
}

void SystemPaintMessages() {
  ProcessPaintMessages();
}

bool SystemCloseRequested() {
  return CloseRequested();
}

}  // namespace vx
