// The system integration on the Windows registry and file system.
#include <windows.h>

#include "engine/LaSystemIntegration.h"
#include "engine/LaUninstallFile.h"
#include "localization/LaUtils.h"
#include "win/WinRegistry.h"
#include "win/WinString.h"

namespace vx {

namespace {

constexpr char16_t kSearchPathValue[] = u"Search Path";

// Records and writes Data as the default value of Key (created when missing). False when
// the key cannot be opened.
bool WriteDefaultValue(TRegistry& Registry, TLaUninstallFile& Log, const std::u16string& Key,
                       const std::u16string& Data) {
  Log.AddNewKey(Registry, Key);
  if (!Registry.OpenKey(Key, true)) return false;
  Log.AddChangedValue(Registry, u"", Data);
  Registry.WriteString(u"", Data);
  Registry.CloseKey();
  return true;
}

}  // namespace

void TLaFileAssociations::Register(TRegistry& Registry, TLaUninstallFile& Log,
                                   const std::u16string& InstallDirectory) {
  try {
    Registry.CloseKey();
    Registry.SetRootKey(HKEY_CLASSES_ROOT);
    for (int i = 0; i < Count; ++i) {
      const std::u16string fileClass = FileClass(i);
      if (!WriteDefaultValue(Registry, Log, Items(i).Extension, fileClass) ||
          !WriteDefaultValue(Registry, Log, fileClass, Description(i)) ||
          !WriteDefaultValue(Registry, Log, fileClass + u"\\DefaultIcon",
                             IconData(InstallDirectory, i)) ||
          !WriteDefaultValue(Registry, Log, fileClass + u"\\Shell\\Open\\Command",
                             OpenCommand(InstallDirectory)))
        return;
    }
  } catch (...) {
    // Associations are a convenience: without them (no rights, a locked key) the tool
    // still works, so the installation goes on.
  }
}

bool TLaIdeVersion::IsInstalled() const {
  return integration::IsIdeInstalled(Key);
}

namespace integration {

void RegisterWinHelpFile(TLaUninstallFile& Log, const std::u16string& FileName,
                         const std::u16string& HelpKey) {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!registry.OpenKey(HelpKey, false)) return;
  const size_t slash = FileName.find_last_of(u"\\:");
  const std::u16string name = slash == std::u16string::npos ? FileName : FileName.substr(slash + 1);
  const std::u16string dir = slash == std::u16string::npos ? u"" : FileName.substr(0, slash + 1);
  Log.AddChangedValue(registry, name, dir);
  registry.WriteString(name, dir);
}

bool IsIdeInstalled(const std::u16string& Key) {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  return registry.KeyExists(Key);
}

void RegisterIdeHelp(TLaUninstallFile& Log, const std::u16string& Key,
                     const std::u16string& BaseName) {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!registry.OpenKeyReadOnly(Key)) return;
  const std::u16string rootDir = registry.ReadString(u"RootDir");
  registry.CloseKey();
  // Without its root the help directory would be "\Help" on whatever drive is current.
  if (rootDir.empty()) return;
  const std::u16string helpBase = IncludeBackslash(rootDir) + u"Help\\" + BaseName;
  for (const TLaHelpDirective& directive : kHelpDirectives)
    MergeHelpLine(Log, helpBase + directive.Extension, directive.HelpFile, directive.Directive);
  // Windows Help's cache of the old contents; the IDE builds a new one.
  DeleteFileW(AsWide(helpBase + u".gid"));
}

void AddIdeSearchPath(const std::u16string& Key, const std::u16string& ValueName,
                      const std::u16string& Dir) {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (!registry.OpenKey(Key, false)) return;
  const std::u16string path = registry.ReadString(ValueName);
  if (path.find(Dir) == std::u16string::npos) registry.WriteString(ValueName, path + u";" + Dir);
}

bool IntegrateVcl(TLaUninstallFile& Log, const std::u16string& VclDir) {
  const std::u16string help = IncludeBackslash(VclDir) + kVclHelpFile;
  const std::u16string contents = IncludeBackslash(VclDir) + kVclContentsFile;
  if (!FileExists(help) || !FileExists(contents)) return false;
  RegisterWinHelpFile(Log, help);
  RegisterWinHelpFile(Log, contents);
  for (const TLaIdeVersion& ide : kIdeVersions) {
    if (!ide.IsInstalled()) continue;
    RegisterIdeHelp(Log, ide.Key, ide.HelpBaseName);
    AddIdeSearchPath(std::u16string(ide.Key) + u"\\Library", kSearchPathValue, VclDir);
  }
  return true;
}

}  // namespace integration

}  // namespace vx
