// A small console program the utilities' tests start: writes to its standard output and
// error, records its working directory and ends with a chosen exit code.
//   --out N   N bytes "o" on stdout      --err N   N bytes "e" on stderr
//   --cwd F   write the working directory to F (UTF-8)
//   --exit N  exit code
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  int code = 0;
  for (int i = 1; i + 1 < argc; ++i) {
    const char* arg = argv[i];
    const char* value = argv[i + 1];
    if (std::strcmp(arg, "--out") == 0) {
      std::string s(static_cast<size_t>(std::atoi(value)), 'o');
      std::fwrite(s.data(), 1, s.size(), stdout);
      std::fflush(stdout);
    } else if (std::strcmp(arg, "--err") == 0) {
      std::string s(static_cast<size_t>(std::atoi(value)), 'e');
      std::fwrite(s.data(), 1, s.size(), stderr);
      std::fflush(stderr);
    } else if (std::strcmp(arg, "--cwd") == 0) {
      wchar_t dir[MAX_PATH + 1] = {};
      GetCurrentDirectoryW(MAX_PATH + 1, dir);
      char utf8[4 * MAX_PATH] = {};
      WideCharToMultiByte(CP_UTF8, 0, dir, -1, utf8, sizeof(utf8), nullptr, nullptr);
      if (FILE* f = std::fopen(value, "wb")) {
        std::fputs(utf8, f);
        std::fclose(f);
      }
    } else if (std::strcmp(arg, "--exit") == 0) {
      code = std::atoi(value);
    }
  }
  return code;
}
