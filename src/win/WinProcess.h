// Child processes with captured output, and the list of running processes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

struct TChildProcessOptions {
  std::u16string ApplicationName;  // may be empty: the command line names the program
  std::u16string CommandLine;
  std::u16string Directory;  // empty: the caller's current directory
  bool Wait = false;
  bool Hidden = false;
  bool Detached = false;
};

// Starts a child whose standard output and error go to pipes (when they can be made).
// Waiting, both pipes are drained while the child runs, so it never blocks on a full pipe,
// and the answer is its exit code; not waiting, the answer is 0 once it runs. A child that
// cannot start gives GetLastError's code. Output (may be null) receives the raw bytes of
// both pipes in the order they were read. No handle outlives the call.
uint32_t RunChildProcess(const TChildProcessOptions& Options, std::string* Output);

// One running process of a tool-help snapshot.
struct TProcessEntry {
  uint32_t Id = 0;
  std::u16string ExeFile;  // as the snapshot gives it: usually the name without directory
};

// The running processes from a tool-help snapshot, in snapshot order; false when no
// snapshot could be taken.
bool RunningProcesses(std::vector<TProcessEntry>& Processes);

// The executable names of the running processes, in snapshot order; false when no
// snapshot could be taken.
bool RunningProcessNames(std::vector<std::u16string>& Names);

}  // namespace vx
