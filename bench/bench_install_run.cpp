// bench_install_run: how long a whole install run takes (TInstaller::Install: the uninstaller,
// every component, the start-menu shortcuts, the settings file, the registry entries and the
// uninstall log) and how much memory it needs at its peak. Windows build; run under Wine by
// install_run_bench.py, which puts the figures next to a plain extraction by vxzip.exe.
//
//   bench_install_run prepare APPLICATION.zip UNINSTALL.zip NET.zip MODULE.dll WORKDIR
//   bench_install_run install WORKDIR
//
// prepare copies MODULE.dll (any resource-only module) into WORKDIR and adds the three
// archives to the copy as "VEXILON" resources of those names: "NET" makes it a normal setup,
// not a package setup. install loads that copy as data and installs into WORKDIR\out, which
// must not exist yet, with the program folder "Vexilon Bench"; a process of its own, so that
// its peak working set is the install's and not that of adding 100 MB of resources.
// Afterwards it takes away the start-menu folder and the registry keys the run made, so that
// the next run starts from the same state; the installed files stay for the caller to check
// and remove.
//
// install prints one "key=value" line per figure, for the driver to read.
#include <windows.h>
// After <windows.h>.
#include <psapi.h>
#include <shlwapi.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "PayloadModule.h"
#include "engine/Installer.h"
#include "win/WinString.h"

namespace fs = std::filesystem;

namespace {

constexpr wchar_t kModuleName[] = L"bench_install_payload.dll";

PROCESS_MEMORY_COUNTERS_EX MemoryCounters() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                       sizeof(counters));
  return counters;
}

double CpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto seconds = [](const FILETIME& Time) {
    return (static_cast<uint64_t>(Time.dwHighDateTime) << 32 | Time.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

int Install(const fs::path& Work) {
  const fs::path out = Work / L"out";
  if (fs::exists(out)) {
    std::fprintf(stderr, "%ls exists already\n", out.c_str());
    return 2;
  }
  HMODULE payload = LoadLibraryExW((Work / kModuleName).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!payload) {
    std::fprintf(stderr, "cannot load the module (error %lu)\n", GetLastError());
    return 1;
  }
  vx::SetPayloadModule(payload);
  const PROCESS_MEMORY_COUNTERS_EX before = MemoryCounters();
  double seconds = 0, cpu = 0;
  int records = 0;
  std::u16string shortcuts, uninstallKey;
  try {
    vx::TInstaller installer;
    installer.SetInstallDirectory(out.u16string());
    installer.ProgramFolder = u"Vexilon Bench";
    installer.PersonalDirectory.clear();
    installer.CreateDesktopIcon = false;
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    installer.Install();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu = CpuSeconds() - cpuStart;
    records = installer.UninstallLog().Lines().Count();
    shortcuts = installer.ShortcutDirectory;
    uninstallKey = installer.GetUninstallKey();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "install failed: %s\n", e.what());
    return 1;
  }
  const PROCESS_MEMORY_COUNTERS_EX after = MemoryCounters();
  vx::SetPayloadModule(nullptr);
  FreeLibrary(payload);

  // What the run left outside WORKDIR. The file types it registered are the same every
  // time and stay.
  int64_t links = 0;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(shortcuts), error))
    if (entry.path().extension() == L".lnk") ++links;
  fs::remove_all(fs::path(shortcuts), error);
  SHDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Vexilon");
  SHDeleteKeyW(HKEY_LOCAL_MACHINE, vx::AsWide(uninstallKey));

  std::printf("seconds=%.3f\n", seconds);
  std::printf("cpu_seconds=%.3f\n", cpu);
  std::printf("records=%d\n", records);
  std::printf("shortcuts=%lld\n", static_cast<long long>(links));
  std::printf("peak_working_set_mb=%.1f\n", after.PeakWorkingSetSize / 1048576.0);
  std::printf("working_set_before_mb=%.1f\n", before.WorkingSetSize / 1048576.0);
  std::printf("pagefile_before_mb=%.1f\n", before.PagefileUsage / 1048576.0);
  std::printf("pagefile_after_mb=%.1f\n", after.PagefileUsage / 1048576.0);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"prepare" && argc == 7)
    return vx::bench::PreparePayloadModule(argv[2], argv[3], argv[4], argv[5],
                                           fs::path(argv[6]).make_preferred(), kModuleName);
  if (mode == L"install" && argc == 3) return Install(fs::path(argv[2]).make_preferred());
  std::fprintf(stderr,
               "usage: bench_install_run prepare APPLICATION.zip UNINSTALL.zip NET.zip "
               "MODULE.dll WORKDIR\n"
               "       bench_install_run install WORKDIR\n");
  return 2;
}
