// The start-up check for programs that must not run beside the setup: the installed tool,
// whose files the setup replaces, and another copy of the setup.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win/WinProcess.h"

namespace vx {

enum class TRunningConflict {
  None,
  Application,   // the installed tool runs
  AnotherSetup,  // another copy of the setup runs
};

// Walks a process snapshot in its order. This setup is the process OwnId and never counts
// as another copy, whatever its file name; another process is a copy of the setup when its
// file name is one of the setup's names or OwnFileName. The tool found anywhere in the
// walk wins over the copies counted before it.
TRunningConflict FindRunningConflict(const std::vector<TProcessEntry>& Processes, uint32_t OwnId,
                                     std::u16string_view OwnFileName);

}  // namespace vx
