// VexilonSetup.exe entry point.
#include <windows.h>

#include "app/SetupStart.h"
#include "ui/controls/Application.h"
#include "win/WinSafeLoad.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Before anything loads a DLL: the setup may run elevated from a download folder.
  vx::RestrictDllSearch();
  try {
    return vx::RunSetup(vx::SystemSetupStart());
  } catch (const std::exception& e) {
    vx::Application().HandleException(e);
    return 1;
  }
}
