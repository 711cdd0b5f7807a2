// The "prepare" step of the benchmarks that install from a payload: a copy of a
// resource-only module with the three archives of a normal setup added as "VEXILON"
// resources.
#pragma once

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace vx::bench {

inline bool AddArchive(HANDLE Update, const wchar_t* Name, const std::filesystem::path& Archive) {
  std::ifstream in(Archive, std::ios::binary);
  if (!in) return false;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  return UpdateResourceW(Update, L"VEXILON", Name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                         const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()));
}

// Copies Module into Work as ModuleName and adds Application, Uninstall and Net to the copy
// as the resources APPLICATION, UNINSTALL and NET ("NET" makes it a normal setup, not a
// package setup). The process's exit code: 0, or 1 with a message on standard error.
inline int PreparePayloadModule(const std::filesystem::path& Application,
                                const std::filesystem::path& Uninstall,
                                const std::filesystem::path& Net,
                                const std::filesystem::path& Module,
                                const std::filesystem::path& Work, const wchar_t* ModuleName) {
  std::filesystem::create_directories(Work);
  const std::filesystem::path module = Work / ModuleName;
  // (libstdc++'s overwrite_existing fails under Wine when the copy exists.)
  std::filesystem::remove(module);
  std::filesystem::copy_file(Module, module);
  HANDLE update = BeginUpdateResourceW(module.c_str(), FALSE);
  if (!update || !AddArchive(update, L"APPLICATION", Application) ||
      !AddArchive(update, L"UNINSTALL", Uninstall) || !AddArchive(update, L"NET", Net) ||
      !EndUpdateResourceW(update, FALSE)) {
    std::fprintf(stderr, "cannot add the archives to the module (error %lu)\n", GetLastError());
    return 1;
  }
  return 0;
}

}  // namespace vx::bench
