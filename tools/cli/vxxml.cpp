// vxxml: checks XML documents with the setup's own reader, prints their canonical form and
// writes them back.
#include <iostream>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"
#include "xml/VxXmlTool.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "win/WinString.h"

int wmain(int argc, wchar_t** argv) {
  // Canonical text is UTF-8 with "\n" kept as it is on every system.
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(vx::FromWide(argv[i]));
  return vx::RunVxXml(args, std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(vx::FromUtf8(argv[i]));
  return vx::RunVxXml(args, std::cout, std::cerr);
}
#endif
