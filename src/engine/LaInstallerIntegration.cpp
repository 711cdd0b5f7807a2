// TLaInstaller's operations on the system integration: help files and unique names of
// files, directories and uninstall keys.
#include <windows.h>

#include "engine/LaInstaller.h"
#include "engine/LaSystemIntegration.h"
#include "localization/LaUtils.h"
#include "win/WinRegistry.h"

namespace vx {

void TLaInstaller::RegisterWinHelpFile(const std::u16string& FileName) {
  integration::RegisterWinHelpFile(UninstallLog(), FileName);
}

std::u16string TLaInstaller::UniqueFileName(const std::u16string& Name) {
  return integration::UniqueFileName(Name, [](const std::u16string& N) { return FileExists(N); });
}

std::u16string TLaInstaller::UniqueDirectoryName(const std::u16string& Dir) {
  return integration::UniqueName(Dir, [](const std::u16string& N) { return DirectoryExists(N); });
}

std::u16string TLaInstaller::UniqueUninstallKey(const std::u16string& Name) {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  // Reading is all it takes: a user without administrative rights gets a free name too.
  if (!registry.OpenKeyReadOnly(kUninstallRoot)) return Name;
  return integration::UniqueName(
      Name, [&registry](const std::u16string& N) { return registry.KeyExists(N); });
}

}  // namespace vx
