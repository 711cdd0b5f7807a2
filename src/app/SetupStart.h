// The setup from the start of the process until its main window has closed: the system
// check, the language files, the main window and its message loop.
#pragma once

#include <functional>
#include <string>

#include "localization/LaUtils.h"

namespace vx {

struct TSetupStart {
  // The running system.
  std::function<TWindowsVersion()> WindowsVersion = [] { return GetWindowsVersion(); };
  // An information box with an OK button.
  std::function<void(const std::u16string& Text)> ShowInformation;
  // Makes the main window and runs the message loop until it closes.
  std::function<void()> RunMainWindow;
};

// Runs the setup in its fixed order; the answer is the process's exit code. On a system
// older than Windows 2000 it only says so: no language file is written and no window made.
// The language files written at start are removed again however the run ends.
int RunSetup(const TSetupStart& Start);

// The real information box and main window.
TSetupStart SystemSetupStart();

}  // namespace vx
