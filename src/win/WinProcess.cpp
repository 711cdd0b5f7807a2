#include "win/WinProcess.h"

#include <windows.h>
// After <windows.h>, whose types it uses.
#include <tlhelp32.h>

#include "win/WinHandle.h"
#include "win/WinString.h"

namespace vx {

namespace {

constexpr DWORD kPipeSize = 1024;

struct TOutputPipe {
  THandle Read;
  THandle Write;  // the child's end; inheritable

  bool Create() {
    SECURITY_ATTRIBUTES sa{};
    sa.nLength = sizeof(sa);
    sa.bInheritHandle = TRUE;
    if (!CreatePipe(Read.Receive(), Write.Receive(), &sa, kPipeSize)) return false;
    // Only the write end goes to the child; an inherited read end would keep the pipe open.
    return SetHandleInformation(Read.Get(), HANDLE_FLAG_INHERIT, 0) != FALSE;
  }

  // Takes whatever is waiting without blocking; true when something came.
  bool Drain(std::string* Output) {
    bool any = false;
    if (!Read) return any;
    char buffer[kPipeSize];
    for (;;) {
      DWORD available = 0;
      if (!PeekNamedPipe(Read.Get(), nullptr, 0, nullptr, &available, nullptr) || available == 0)
        return any;
      DWORD got = 0;
      if (!ReadFile(Read.Get(), buffer, available < kPipeSize ? available : kPipeSize, &got,
                    nullptr) ||
          got == 0)
        return any;
      any = true;
      if (Output) Output->append(buffer, got);
    }
  }
};

}  // namespace

uint32_t RunChildProcess(const TChildProcessOptions& Options, std::string* Output) {
  TOutputPipe out, err;
  const bool piped = out.Create() && err.Create();

  STARTUPINFOW si{};
  si.cb = sizeof(si);
  if (piped) {
    si.dwFlags |= STARTF_USESTDHANDLES;
    si.hStdInput = nullptr;
    si.hStdOutput = out.Write.Get();
    si.hStdError = err.Write.Get();
  }
  if (Options.Hidden) {
    si.dwFlags |= STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
  }
  // CreateProcessW may write into the command line.
  std::u16string commandLine = Options.CommandLine;
  PROCESS_INFORMATION pi{};
  const BOOL started =
      CreateProcessW(Options.ApplicationName.empty() ? nullptr : AsWide(Options.ApplicationName),
                     commandLine.empty() ? nullptr : AsWide(commandLine.data()), nullptr, nullptr,
                     piped ? TRUE : FALSE, Options.Detached ? DETACHED_PROCESS : 0, nullptr,
                     Options.Directory.empty() ? nullptr : AsWide(Options.Directory), &si, &pi);
  if (!started) return GetLastError();
  THandle process(pi.hProcess);
  THandle thread(pi.hThread);
  // The child holds its own copies; ours would keep the pipes from ever ending.
  out.Write.Close();
  err.Write.Close();
  if (!Options.Wait) return 0;

  for (;;) {
    // A talkative child is read again at once; a quiet one is looked at every 100 ms.
    const bool gotOut = out.Drain(Output);
    const bool gotErr = err.Drain(Output);
    const bool busy = gotOut || gotErr;
    const DWORD wait = WaitForSingleObject(process.Get(), busy ? 0 : 100);
    if (wait != WAIT_TIMEOUT) break;
  }
  out.Drain(Output);
  err.Drain(Output);
  DWORD code = 0;
  if (!GetExitCodeProcess(process.Get(), &code)) return GetLastError();
  return code;
}

bool RunningProcesses(std::vector<TProcessEntry>& Processes) {
  Processes.clear();
  THandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
       more = Process32NextW(snapshot.Get(), &entry))
    Processes.push_back({entry.th32ProcessID, FromWide(entry.szExeFile)});
  return true;
}

bool RunningProcessNames(std::vector<std::u16string>& Names) {
  std::vector<TProcessEntry> processes;
  const bool ok = RunningProcesses(processes);
  Names.clear();
  for (TProcessEntry& p : processes) Names.push_back(std::move(p.ExeFile));
  return ok;
}

}  // namespace vx
