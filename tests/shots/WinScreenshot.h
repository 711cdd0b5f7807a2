// Pictures of windows as they are shown, so that every form can be looked at in every
// language and at every DPI.
#pragma once

#include <windows.h>

#include <string>

#include "shots/PngWriter.h"

namespace vx {

// The top-level Window with its frame and every child control, as drawn on the screen. The
// window is repainted and its pending drawing reaches the screen first. Raises EOSError
// when Window is no window or the capture fails, EInvalidOperation when it is hidden.
TRgbImage CaptureWindow(HWND Window);

// Writes Image to FileName as a 24-bit PNG; raises EOSError when the file cannot be
// written.
void WritePngFile(const TRgbImage& Image, const std::u16string& FileName);

// CaptureWindow written to FileName as a 24-bit PNG.
void SaveWindowPng(HWND Window, const std::u16string& FileName);

// The environment variable naming the folder where screenshots go (tools/vx shots sets it,
// one folder per DPI).
inline constexpr char16_t kScreenshotDirVariable[] = u"VX_SHOT_DIR";

// Saves Window as <VX_SHOT_DIR>\<Name>.png when VX_SHOT_DIR is set and returns true;
// without it does nothing and returns false, so test programs take their screenshots only
// when asked to.
bool SaveScreenshot(HWND Window, const std::u16string& Name);

}  // namespace vx
