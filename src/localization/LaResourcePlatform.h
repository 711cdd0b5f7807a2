// What the locale table and the language manager ask of the system; LaResourceWin.cpp and
// LaResourcePosix.cpp each implement this set. Internal to the localization library.
#pragma once

#include <cstdint>

namespace vx::detail {

// The keyboard layout of the calling thread (an HKL); 0 where the system has none.
uintptr_t CurrentKeyboardLayout();

}  // namespace vx::detail

namespace vx::detail {

// Run the hooks the form library installs; nothing when none is installed.
// True when there is no hook.
bool RunRetranslateHook();
void RunLayoutDirectionHook(bool RightToLeft);

}  // namespace vx::detail
