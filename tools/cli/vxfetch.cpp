// vxfetch: fetches an address, or runs the update check, with the setup's own HTTP client.
#include <iostream>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"
#include "update/VxFetchTool.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "win/WinString.h"

int wmain(int argc, wchar_t** argv) {
  // Bodies go out byte for byte, with their own line ends, on every system.
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(vx::FromWide(argv[i]));
  return vx::RunVxFetch(args, std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(vx::FromUtf8(argv[i]));
  return vx::RunVxFetch(args, std::cout, std::cerr);
}
#endif
