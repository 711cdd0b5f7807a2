// The language manager's system side for the native build: satellites, NLS and the
// registry exist only on Windows, so only the locale table's needs are met here.
#include "localization/LaResourcePlatform.h"

namespace vx::detail {

uintptr_t CurrentKeyboardLayout() {
  return 0;
}

}  // namespace vx::detail
