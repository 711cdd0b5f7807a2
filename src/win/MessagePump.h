// Keeps the window alive during long operations on the user-interface thread.
#pragma once

#include <cstdint>

namespace vx {

// True for a press of Escape however it arrives: as WM_KEYDOWN to the focused window, or as
// WM_SYSKEYDOWN to the active window when no window has the focus (its focused button was
// just disabled, say). Message and Key are a message's number and its wParam.
bool IsEscapePress(unsigned Message, uintptr_t Key);

// Takes pending messages of the calling thread from its queue, translates and dispatches
// them. Stops after the first message when OnlyOne is true, after an Escape key press
// (taken from the queue, not dispatched), at the quit message, or when the queue is empty.
// True when one of the messages was a press of Escape or the quit message: callers take
// either as a request to cancel.
// The quit message is posted again with its exit code, so that the main loop still ends;
// Quit (when given) tells whether it was met.
bool ProcessMessages(bool OnlyOne, bool* Quit = nullptr);

// Dispatches only the paint messages of the calling thread, so that its windows repaint
// while it waits for something else; input and every other message stay queued.
void ProcessPaintMessages();

// Whether a request to close a window waits in the calling thread's queue: a click on a
// close button, Alt+F4, Escape, WM_CLOSE or SC_CLOSE posted, the quit message. Nothing is
// taken from the queue.
bool CloseRequested();

}  // namespace vx
