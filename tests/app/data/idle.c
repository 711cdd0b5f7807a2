/* A process that only waits to be ended: copies of it named like the tool or the setup
   stand for running programs in the start-up check tests. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE Previous, LPSTR CommandLine, int Show) {
  (void)Instance;
  (void)Previous;
  (void)CommandLine;
  (void)Show;
  Sleep(120000);
  return 0;
}
