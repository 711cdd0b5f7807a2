// bench_uninstall: how long the uninstaller takes to remove an installation of many files
// (TLaUninstaller: reading the log, every record checked and undone, the log and the program
// last), next to "cmd /c rmdir /s /q" of the same tree, both under Wine in the same run.
// Windows build; a timed driver, never a unit test.
//
//   bench_uninstall [FILES] [RUNS]      defaults: 10000 files, 3 runs
//
// Each run builds the same tree twice (FILES small files in 40 x 5 folders, with the log the
// setup would have written for them) below the temporary directory: one is removed by the
// uninstaller, the other by cmd. cmd's time is its wall time less the start of a cmd that
// does nothing (the median of three); it is printed raw as well. Prints the medians and
// their ratio; the goal is that the uninstaller takes at most twice as long as cmd.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/LaUninstallFile.h"
#include "uninstall/LaUninstaller.h"
#include "win/WinHandle.h"
#include "win/WinString.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point Start) {
  return std::chrono::duration<double>(Clock::now() - Start).count();
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

// The tree, and when Log is set the uninstall log that records it (directories before the
// files in them, as the extraction records them).
void MakeTree(const fs::path& Root, int Files, bool Log) {
  fs::create_directories(Root);
  vx::TLaUninstallFile log;
  log.SetFileName((Root / "VxUninstall.dat").u16string());
  std::string data(512, 'x');
  for (int i = 0; i < Files; ++i) {
    const fs::path top = "Part" + std::to_string(i % 40);
    const fs::path sub = top / ("Group" + std::to_string(i / 40 % 5));
    if (i < 200) {
      if (i < 40) log.AddDirectory((Root / top).u16string());
      fs::create_directories(Root / sub);
      log.AddDirectory((Root / sub).u16string());
    }
    const fs::path file = Root / sub / ("File" + std::to_string(i) + ".txt");
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    CloseHandle(h);
    log.AddFile(file.u16string());
  }
  HANDLE h = CreateFileW((Root / "VxUninstall.exe").c_str(), GENERIC_WRITE, 0, nullptr,
                         CREATE_ALWAYS, 0, nullptr);
  CloseHandle(h);
  if (Log) log.Save();
}

double RunCmd(const std::u16string& Arguments) {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  const std::u16string cmd = vx::FromWide(system) + u"\\cmd.exe";
  std::u16string line = u"\"" + cmd + u"\" " + Arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const auto start = Clock::now();
  if (!CreateProcessW(vx::AsWide(cmd), vx::AsWide(line.data()), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "cannot start cmd: %lu\n", GetLastError());
    std::exit(1);
  }
  vx::THandle thread(process.hThread);
  vx::THandle child(process.hProcess);
  WaitForSingleObject(child.Get(), INFINITE);
  return Seconds(start);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int files = argc > 1 ? _wtoi(argv[1]) : 10000;
  const int runs = argc > 2 ? _wtoi(argv[2]) : 3;
  const fs::path base = fs::temp_directory_path() / "vx-uninstall-bench";
  fs::remove_all(base);
  std::vector<double> start, cmdRaw, cmdNet, uninstaller;
  for (int i = 0; i < 3; ++i) start.push_back(RunCmd(u"/c rem"));
  const double cmdStart = Median(start);
  for (int run = 0; run < runs; ++run) {
    const fs::path ours = base / ("Uninstall" + std::to_string(run));
    const fs::path theirs = base / ("Rmdir" + std::to_string(run));
    MakeTree(ours, files, true);
    MakeTree(theirs, files, false);

    auto begin = Clock::now();
    vx::TLaUninstaller removal(ours.u16string());
    if (!removal.Prepare()) return 1;
    removal.Execute();
    removal.Finish();
    uninstaller.push_back(Seconds(begin));
    if (!removal.Succeeded() || !removal.Kept().empty() || fs::exists(ours)) {
      std::fprintf(stderr, "the uninstaller left %zu items\n", removal.Kept().size());
      return 1;
    }
    const double raw = RunCmd(u"/c rmdir /s /q \"" + theirs.u16string() + u"\"");
    if (fs::exists(theirs)) {
      std::fprintf(stderr, "rmdir left the tree\n");
      return 1;
    }
    cmdRaw.push_back(raw);
    cmdNet.push_back(std::max(raw - cmdStart, 1e-3));
    std::printf("run %d: uninstaller %.3f s, rmdir %.3f s (%.3f s without cmd's start)\n", run + 1,
                uninstaller.back(), raw, cmdNet.back());
  }
  fs::remove_all(base);
  const double ratio = Median(uninstaller) / Median(cmdNet);
  std::printf(
      "files=%d\nuninstaller_s=%.3f\nrmdir_s=%.3f\nrmdir_raw_s=%.3f\ncmd_start_s=%.3f\n"
      "ratio=%.2f\ngoal=2.00\n%s\n",
      files, Median(uninstaller), Median(cmdNet), Median(cmdRaw), cmdStart, ratio,
      ratio <= 2.0 ? "goal met" : "goal missed");
  return 0;
}
