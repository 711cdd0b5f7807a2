// VexilonSetup.exe entry point.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The wizard's forms are not built yet: say so plainly instead of pretending to install.
  MessageBoxW(nullptr, L"The Vexilon setup wizard is not built yet.", L"Vexilon Setup",
              MB_OK | MB_ICONINFORMATION);
  return 1;
}
