// VxUninstall.exe: removes the installation in whose directory it lies.
//
// A program cannot delete its own file while it runs, and the directory it runs from cannot
// go either. So the copy in the installation directory only checks that there is something
// to remove and that no other uninstaller runs, copies itself into a private folder below
// the temporary directory and starts that copy with the installation directory, then ends.
// The copy waits for it to end, takes the uninstaller's lock, shows the wizard (or, with
// /quiet, removes without asking) and at the end deletes the installation's copy and the
// log; its own file and folder are left to the system to delete at the next restart.
//
//   VxUninstall.exe [/quiet]
//   VxUninstall.exe /run <installation directory> <handle of the starting process> [/quiet]
//
// Exit codes: 0 removed (or the copy started), 1 nothing to remove, 2 removed in part,
// 3 another uninstaller runs, 4 failed.
#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "localization/LaResource.h"
#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "ui/controls/Application.h"
#include "ui/controls/LaTranslator.h"
#include "uninstall/LaUninstaller.h"
#include "uninstall/UninstallForm.h"
#include "win/WinCom.h"
#include "win/WinHandle.h"
#include "win/WinSafeLoad.h"
#include "win/WinSecurity.h"
#include "win/WinString.h"
#include "wizard/SetupForms.h"

namespace {

using namespace vx;

enum : int { exRemoved, exNothing, exPartly, exRunning, exFailed };

// The lock every running uninstaller holds; one name for all installations, since
// installations side by side share keys.
constexpr wchar_t kLockName[] = L"VexilonUninstall.Running";

struct TOptions {
  bool Run = false;
  bool Quiet = false;
  std::u16string Directory;
  HANDLE Parent = nullptr;
};

TOptions ParseCommandLine() {
  TOptions options;
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return options;
  std::vector<std::u16string> list;
  for (int i = 1; i < count; ++i) list.push_back(FromWide(args[i]));
  LocalFree(args);
  for (size_t i = 0; i < list.size(); ++i) {
    if (SameText(list[i], u"/quiet")) {
      options.Quiet = true;
    } else if (list[i] == u"/run" && i + 2 < list.size()) {
      options.Run = true;
      options.Directory = list[i + 1];
      int64_t handle = 0;
      if (TryStrToInt64(list[i + 2], handle))
        options.Parent = reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle));
      i += 2;
    }
  }
  return options;
}

std::u16string ModuleFileName() {
  wchar_t buffer[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
  return FromWide(buffer, length);
}

std::u16string DirectoryOf(const std::u16string& File) {
  const size_t slash = File.rfind(u'\\');
  return slash == std::u16string::npos ? u"." : File.substr(0, slash);
}

// The system's text for an error code.
std::u16string ErrorText(DWORD Error) {
  wchar_t buffer[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                Error, 0, buffer, 512, nullptr);
  while (length && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n')) --length;
  return length ? FromWide(buffer, length) : IntToStr(Error);
}

void Tell(const TOptions& Options, const std::u16string& Text, TMsgDlgType Kind) {
  if (!Options.Quiet) MessageBox(Text, Kind, TMsgDlgButtons{mbOK});
}

bool AnotherUninstallerRuns() {
  THandle lock(OpenMutexW(SYNCHRONIZE, FALSE, kLockName));
  return lock.IsValid();
}

// The installation's copy: hand over to a copy outside the installation directory.
int StartPrivateCopy(const TOptions& Options) {
  const std::u16string self = ModuleFileName();
  const std::u16string directory = DirectoryOf(self);
  if (AnotherUninstallerRuns()) {
    Tell(Options, LoadResString(res::SUninstallRunning), mtInformation);
    return exRunning;
  }
  TLaUninstaller probe(directory);
  if (!probe.Prepare()) {
    Tell(Options, Format(LoadResString(res::SUninstallNothing), {probe.Directory()}),
         mtInformation);
    return exNothing;
  }
  // Closed to everyone but the system, the administrators and this process's owner: nobody
  // can swap the copy or put a DLL beside it before it runs.
  const std::u16string folder = CreatePrivateTempDirectory();
  const std::u16string copy = folder + u"\\" + TLaUninstaller::kProgramName;
  if (folder.empty() || !CopyFileW(AsWide(self), AsWide(copy), TRUE)) {
    Tell(Options, Format(LoadResString(res::SUninstallFailed), {ErrorText(GetLastError())}),
         mtError);
    if (!folder.empty()) RemoveDirectoryW(AsWide(folder));
    return exFailed;
  }
  // The copy waits on this process through a handle it inherits.
  HANDLE parent = nullptr;
  DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &parent,
                  SYNCHRONIZE, TRUE, 0);
  THandle parentOwner(parent);
  std::u16string command = u"\"" + copy + u"\" /run \"" + probe.Directory() + u"\" " +
                           IntToStr(reinterpret_cast<intptr_t>(parent));
  if (Options.Quiet) command += u" /quiet";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The copy's current directory is its own folder, never the installation directory.
  if (!CreateProcessW(AsWide(copy), AsWide(command.data()), nullptr, nullptr, TRUE, 0, nullptr,
                      AsWide(folder), &startup, &process)) {
    Tell(Options, Format(LoadResString(res::SUninstallFailed), {ErrorText(GetLastError())}),
         mtError);
    DeleteFileW(AsWide(copy));
    RemoveDirectoryW(AsWide(folder));
    return exFailed;
  }
  THandle thread(process.hThread);
  THandle child(process.hProcess);
  return exRemoved;
}

// The private copy: the removal itself.
int RunRemoval(const TOptions& Options) {
  if (Options.Parent) {
    // The installation's copy must have ended before its file can go. (A handle that is not
    // the inherited one makes the wait fail; it is not ours to close then.)
    if (WaitForSingleObject(Options.Parent, 60000) == WAIT_OBJECT_0) CloseHandle(Options.Parent);
  }
  THandle lock(CreateMutexW(nullptr, TRUE, kLockName));
  if (!lock.IsValid() || GetLastError() == ERROR_ALREADY_EXISTS) {
    Tell(Options, LoadResString(res::SUninstallRunning), mtInformation);
    return exRunning;
  }
  const TComInit com;
  InitializeSetupForms();
  RegisterUninstallForm();
  const TLanguageFilesScope languages(xfSkipUnchanged | xfPrivateFolder, u"LANGUAGEDLL");
  if (IsCurrentLanguageRightToLeft()) Application().SetBiDiMode(bdRightToLeft);
  TranslateKinds = tkStrings;
  SetNewLanguage(GetCurrentLanguage(), lfMirrorLayouts, u"");

  auto uninstaller = std::make_unique<TLaUninstaller>(Options.Directory);
  if (!uninstaller->Prepare()) {
    Tell(Options, Format(LoadResString(res::SUninstallNothing), {uninstaller->Directory()}),
         mtInformation);
    return exNothing;
  }
  if (Options.Quiet) {
    uninstaller->Execute();
    uninstaller->Finish();
    return uninstaller->Succeeded() ? exRemoved : exPartly;
  }
  Application().Initialize();
  auto form = CreateForm<TUninstallForm>();
  TLaUninstaller& removal = *uninstaller;
  form->SetUninstaller(std::move(uninstaller));
  Application().SetMainForm(form.get());
  Application().Run();
  if (!form->Ran()) return exNothing;
  return removal.Succeeded() ? exRemoved : exPartly;
}

// The private copy and its folder go at the next restart: nothing else can delete a
// running program's file, and nothing of the installation is left in them.
void ScheduleOwnRemoval() {
  const std::u16string self = ModuleFileName();
  MoveFileExW(AsWide(self), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  MoveFileExW(AsWide(DirectoryOf(self)), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Before anything loads a DLL: the uninstaller runs elevated, from a temporary folder.
  vx::RestrictDllSearch();
  const TOptions options = ParseCommandLine();
  try {
    if (!options.Run) return StartPrivateCopy(options);
    const int result = RunRemoval(options);
    ScheduleOwnRemoval();
    return result;
  } catch (const std::exception& e) {
    if (!options.Quiet) Application().HandleException(e);
    if (options.Run) ScheduleOwnRemoval();
    return exFailed;
  }
}
