// TInstaller's part in the IDEs: whether one is installed, its help and its library search
// path, and help index lines merged into a file of the installation.
#include "engine/Installer.h"
#include "engine/LaSystemIntegration.h"

namespace vx {

bool TInstaller::IsIdeInstalled(const std::u16string& Key) {
  return integration::IsIdeInstalled(Key);
}

void TInstaller::RegisterIdeHelp(const std::u16string& Key, const std::u16string& BaseName) {
  integration::RegisterIdeHelp(UninstallLog(), Key, BaseName);
}

void TInstaller::AddIdeSearchPath(const std::u16string& Key, const std::u16string& ValueName,
                                  const std::u16string& Dir) {
  integration::AddIdeSearchPath(Key, ValueName, Dir);
}

void TInstaller::MergeHelpLine(const std::u16string& FileName, const std::u16string& HelpFile,
                               const std::u16string& Directive) {
  integration::MergeHelpLine(UninstallLog(), FileName, HelpFile, Directive);
}

}  // namespace vx
