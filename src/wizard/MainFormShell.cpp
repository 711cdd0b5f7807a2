// What the finish page starts: the read-me and the tool, for the signed-in user through the
// desktop's shell (wizard/DesktopShell.h); where it cannot be asked, they are started
// directly.
#include <windows.h>

#include "win/WinHandle.h"
#include "win/WinString.h"
#include "wizard/DesktopShell.h"
#include "wizard/MainForm.h"

namespace vx {

namespace {

// The arguments of a command line that starts with the quoted program.
std::u16string ArgumentsOf(const std::u16string& CommandLine) {
  if (CommandLine.empty() || CommandLine[0] != u'"') return {};
  const size_t end = CommandLine.find(u'"', 1);
  if (end == std::u16string::npos) return {};
  const size_t start = CommandLine.find_first_not_of(u' ', end + 1);
  return start == std::u16string::npos ? std::u16string() : CommandLine.substr(start);
}

}  // namespace

void TMainForm::OpenDocument(const std::u16string& FileName) {
  if (OnOpenDocument) {
    OnOpenDocument(FileName);
    return;
  }
  OpenAsSignedInUser(FileName);
}

void TMainForm::StartProgram(const std::u16string& FileName, const std::u16string& CommandLine) {
  if (OnStartProgram) {
    OnStartProgram(FileName, CommandLine);
    return;
  }
  if (ShellExecuteAsUser(FileName, ArgumentsOf(CommandLine))) return;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::u16string command = CommandLine;
  if (CreateProcessW(AsWide(FileName), AsWide(command.data()), nullptr, nullptr, FALSE, 0, nullptr,
                     nullptr, &startup, &process)) {
    // Not waited for: the setup ends while the tool runs.
    const THandle thread(process.hThread), child(process.hProcess);
  }
}

}  // namespace vx
