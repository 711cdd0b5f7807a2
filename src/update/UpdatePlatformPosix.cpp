// The native build has no windows and no cursor: both hooks have nothing to do.
#include "update/UpdatePlatform.h"

namespace vx {

void SystemBusyCursor(bool) {}

void SystemPaintMessages() {}

bool SystemCloseRequested() {
  return false;
}

}  // namespace vx
