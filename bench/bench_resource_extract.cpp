// bench_resource_extract: how fast the installer extracts a component archive straight from
// a resource of a payload module (the way the setup reads its own payload), with every
// directory and file recorded in the uninstall log. Windows build; run under Wine.
//
//   bench_resource_extract ARCHIVE.zip MODULE.dll WORKDIR
//
// Copies MODULE.dll into WORKDIR, adds ARCHIVE.zip to the copy as the "VEXILON" resource
// "APPLICATION", loads it as data and installs that component into WORKDIR\out.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/LaInstaller.h"

namespace fs = std::filesystem;

namespace {

class TBenchInstaller : public vx::TLaInstaller {
 public:
  std::u16string GetProductName() const override { return u"Bench"; }
  std::u16string GetUninstallLogName() const override { return u"VxUninstall.dat"; }
  void ExtractingFile(const std::u16string&) override {}
  void Execute() override {}
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_resource_extract ARCHIVE.zip MODULE.dll WORKDIR\n");
    return 2;
  }
  const fs::path archive = argv[1], work = argv[3];
  fs::create_directories(work);
  const fs::path module = work / "bench_payload.dll";
  fs::copy_file(argv[2], module, fs::copy_options::overwrite_existing);
  std::ifstream in(archive, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  HANDLE update = BeginUpdateResourceW(module.c_str(), FALSE);
  if (!update ||
      !UpdateResourceW(update, L"VEXILON", L"APPLICATION",
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), const_cast<char*>(bytes.data()),
                       static_cast<DWORD>(bytes.size())) ||
      !EndUpdateResourceW(update, FALSE)) {
    std::fprintf(stderr, "cannot add the archive to the module (error %lu)\n", GetLastError());
    return 1;
  }
  HMODULE payload = LoadLibraryExW(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!payload) {
    std::fprintf(stderr, "cannot load the module (error %lu)\n", GetLastError());
    return 1;
  }
  vx::SetPayloadModule(payload);
  const fs::path out = work / "out";
  fs::remove_all(out);
  fs::create_directories(out);
  int64_t size = 0;
  double seconds = 0;
  {
    TBenchInstaller installer;
    installer.SetInstallDirectory(out.u16string());
    installer.ProgressTotal = 101;
    vx::TLaHiddenComponent component(u"APPLICATION", u"");
    size = component.Size;
    const auto start = std::chrono::steady_clock::now();
    installer.InstallComponent(component);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("records=%d\n", installer.UninstallLog().Lines().Count());
  }
  vx::SetPayloadModule(nullptr);
  FreeLibrary(payload);
  std::printf("extracted %.1f MB from a resource in %.2f s: %.1f MB/s\n", size / 1e6, seconds,
              size / 1e6 / seconds);
  return 0;
}
