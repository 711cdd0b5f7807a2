// The system's side of the update check's hooks; UpdatePlatformWin.cpp and
// UpdatePlatformPosix.cpp give the same two functions.
#pragma once

namespace vx {

// The hourglass while Busy, the arrow after.
void SystemBusyCursor(bool Busy);
// Dispatches the paint messages waiting for the calling thread, and nothing else: input
// stays queued for after the check.
void SystemPaintMessages();
// Whether a request to close a window (its close button, Alt+F4, Escape, WM_CLOSE, the
// quit message) waits in the calling thread's queue; it stays there, to be handled once
// the wait has ended.
bool SystemCloseRequested();

}  // namespace vx
