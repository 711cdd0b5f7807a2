// The frame of an install run and what it leaves in the registry: the uninstall log kept
// around the run, the "SetupN" key every run adds, and the system's uninstall entry.
#include <windows.h>

#include "engine/Installer.h"
#include "engine/LaSystemIntegration.h"
#include "localization/LaUtils.h"
#include "rtl/Format.h"
#include "win/WinRegistry.h"

namespace vx {

namespace {

constexpr char16_t kProductKeyPath[] = u"\\Software\\Vexilon";

}  // namespace

void TLaInstaller::Install() {
  UninstallLog_.Load();
  Aborted = false;
  try {
    Execute();
  } catch (...) {
    // Whatever the run made before it failed stays recorded, so that the uninstaller can
    // take a partial installation away; the caller sees the run's own error, never one of
    // saving the log.
    try {
      UninstallLog_.Save();
    } catch (...) {
    }
    throw;
  }
  UninstallLog_.Save();
}

std::u16string TLaInstaller::GetUninstallKey() const {
  return std::u16string(kUninstallRoot) + u"\\" + ProductKey;
}

int TInstaller::WriteSetupKey(TRegistry& Registry) {
  UninstallLog().AddNewKey(Registry, kProductKeyPath);
  if (!Registry.OpenKey(kProductKeyPath, true)) return 0;
  int number = 1;
  while (Registry.KeyExists(Format(u"Setup%d", {number}))) ++number;
  const std::u16string key = std::u16string(kProductKeyPath) + Format(u"\\Setup%d", {number});
  UninstallLog().AddNewKey(Registry, key);
  if (!Registry.OpenKey(key, true)) return 0;
  const auto write = [&](const std::u16string& Name, const std::u16string& Data) {
    UninstallLog().AddChangedValue(Registry, Name, Data);
    Registry.WriteString(Name, Data);
  };
  write(u"Version", u"2");
  write(u"InstallDir", InstallDirectory);
  // Only a personal directory of its own; an empty one means "none".
  if (!PersonalDirectory.empty() && PersonalDirectory != InstallDirectory)
    write(u"PersonalDir", PersonalDirectory);
  return number;
}

bool TInstaller::WriteUninstallEntry(TRegistry& Registry) {
  if (!Registry.OpenKey(GetUninstallKey(), true)) return false;
  Registry.WriteString(u"DisplayName", ProductKey);
  // Quoted: unquoted, a path with spaces lets Windows run "C:\Program.exe" instead.
  Registry.WriteString(u"UninstallString",
                       u"\"" + IncludeBackslash(InstallDirectory) + u"VxUninstall.exe\"");
  Registry.WriteString(u"InstallFolder", ProgramFolder);
  return true;
}

}  // namespace vx
