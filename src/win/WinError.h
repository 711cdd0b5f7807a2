// The system's own words for an error code, for messages that name the cause of a failure.
#pragma once

#include <windows.h>

#include <string>

namespace vx {

// The system's message for Error in the user's language, without its closing line break;
// "System error N" where the system has none.
std::u16string SystemErrorMessage(DWORD Error);

}  // namespace vx
