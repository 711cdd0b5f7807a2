// The install run: the uninstall log kept around it, the fixed sequence of steps that turns
// the user's choices into files, shortcuts, the settings file and registry entries, and
// what it leaves in the registry (the "SetupN" key every run adds, the system's uninstall
// entry).
#include <windows.h>

#include "engine/Installer.h"
#include "engine/LaAddOns.h"
#include "engine/LaSystemIntegration.h"
#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "win/WinCom.h"
#include "win/WinRegistry.h"

namespace vx {

namespace {

constexpr char16_t kProductKeyPath[] = u"\\Software\\Vexilon";

// The start-menu shortcuts, in the order they are made: the target file, and the string of
// the link's name (0: the product name). The read-me lies with the samples, the rest in the
// installation directory.
struct TStartMenuLink {
  const char16_t* FileName;
  int NameId;
};

constexpr TStartMenuLink kStartMenuLinks[] = {
    {u"Vexilon.exe", 0},
    {u"Vexilon.chm", res::SLinkHelp},
    {u"Vexilon.pdf", res::SLinkManual},
    {u"VxTmEditor.exe", res::SLinkTmEditor},
    {u"VxUninstall.exe", res::SLinkUninstall},
    {u"ReadmeBeta.html", res::SLinkBetaReadMe},
    {u"Readme.html", res::SLinkReadMe},
};

}  // namespace

void TLaInstaller::Install() {
  UninstallLog_.Load();
  Aborted = false;
  KeptChangedFiles.clear();
  try {
    Execute();
  } catch (...) {
    // Whatever the run made before it failed stays recorded, so that the uninstaller can
    // take a partial installation away; the caller sees the run's own error, never one of
    // saving the log. A run refused before its first write leaves no log (nor a folder for
    // it) behind.
    try {
      if (UninstallLog_.Lines().Count() > 0) UninstallLog_.Save();
    } catch (...) {
    }
    throw;
  }
  UninstallLog_.Save();
}

void TInstaller::Execute() {
  // Shortcuts are shell objects: COM must be there, also when the caller has not started it.
  const TComInit com;
  int archives = 1;  // the uninstaller
  for (int i = 0; i < ComponentCount(); ++i)
    if (Components(i)->HasArchive() && Components(i)->Selected) ++archives;
  ProgressBase = 0;
  ProgressTotal = 1 + 100 * archives;

  // Before the first write: nothing goes through a link planted in the documents folder.
  RefusePersonalLinks();
  // The installation directory itself is the uninstaller's to remove, not the log's.
  if (!DirectoryExists(InstallDirectory)) ForceDirectoryPath(InstallDirectory);
  const std::u16string samples = GetSamplesDirectory();
  if (samples != InstallDirectory) CreateDirectory(samples);

  ExtractArchive(u"UNINSTALL", u"", 0, false);
  if (Aborted) return;
  for (int i = 0; i < ComponentCount(); ++i) {
    InstallComponent(*Components(i));
    if (Aborted) return;
  }
  CurrentComponent = nullptr;
  const auto status = [this] {
    if (OnStatus) OnStatus(this, LoadResString(res::SConfiguringSystem));
  };
  status();

  CreateStartMenuLinks();
  // Without a desktop folder there is nowhere for the link (never the current directory).
  if (CreateDesktopIcon && !SpecialFolder(sfDesktop).empty()) {
    ShortcutDirectory = SpecialFolder(sfDesktop);
    // A fresh installation beside another one gets a desktop link of its own.
    CreateShortcut(InstallDirectory, u"Vexilon.exe", InstallAction == 2, u"Vexilon.lnk");
  }
  WriteSettingsFile();
  if (Aborted) return;

  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  // Without administrative rights the keys cannot be made: their values are skipped.
  WriteSetupKey(registry);
  WriteUninstallEntry(registry);
  // File types are a convenience; they swallow their own errors.
  TLaFileAssociations::Register(registry, UninstallLog(), InstallDirectory);
  AddOns().Directory = InstallDirectory;
  AddOns().InstallAll();
  status();
  if (IsSelected(u"VCL")) integration::IntegrateVcl(UninstallLog(), InstallDirectory + u"\\VCL");
}

void TInstaller::CreateStartMenuLinks() {
  const std::u16string programs = SpecialFolder(sfPrograms);
  // Without a start menu there is nowhere for the links (never the current directory).
  if (programs.empty()) return;
  ShortcutDirectory = IncludeBackslash(programs) + ProgramFolder;
  // The folder may be nested ("Tools\Vexilon"): every level the start menu lacks is made and
  // recorded, or no shortcut would have a place to go.
  const TLaDirectory menu(programs);
  for (const std::u16string& level : DirectoryLevels(ExcludeBackslash(ShortcutDirectory)))
    if (menu.Holds(level) && !DirectoryExists(level)) CreateDirectory(level);
  for (const TStartMenuLink& link : kStartMenuLinks) {
    const std::u16string dir = link.FileName == std::u16string_view(u"Readme.html")
                                   ? GetSamplesDirectory()
                                   : InstallDirectory;
    const std::u16string name = link.NameId ? LoadResString(link.NameId) : GetProductName();
    CreateShortcut(dir, link.FileName, false, name + u".lnk");
  }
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
