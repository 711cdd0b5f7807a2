// TInstaller: the setup's own installer. Its constructor builds the component table from
// the payload resources the executable carries, decides whether the setup is a translator
// package setup and looks for an existing installation of the tool, which the setup can
// upgrade, modify or leave alone beside a fresh one.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/LaInstaller.h"
#include "localization/LaUtils.h"
#include "rtl/DateTime.h"
#include "rtl/StringList.h"

namespace vx {

class TRegistry;

// One entry of a check list the wizard fills from the payload: a language code and whether
// it is checked.
struct TCheckedCode {
  std::u16string Code;
  bool Checked = false;
};

// What the mode page hands on to the pages after it.
struct TModePageState {
  std::u16string InstallDirectory;  // the installation directory the wizard proposes
  std::u16string ProgramFolder;
  std::vector<TCheckedCode> Dictionaries;
  // The user-interface languages; the first entry (the tool's built-in language) is never
  // changed by the mode.
  std::vector<TCheckedCode> Languages;
};

class TInstaller : public TLaInstaller {
 public:
  // Raises EResNotFound when the payload holds neither "NET" nor "INFO", and the XML
  // reader's error when "INFO" is not well-formed.
  TInstaller();
  std::u16string ClassName() const override { return u"TInstaller"; }

  std::u16string GetProductName() const override;
  std::u16string GetUninstallLogName() const override;
  void ExtractingFile(const std::u16string& FileName) override;
  // The install run (Install wraps it with the uninstall log): the installation and samples
  // directories, the uninstaller, every selected component, the start-menu and desktop
  // shortcuts, the settings file, then, unless the user aborted, the "SetupN" key, the
  // uninstall entry, file types, add-ons and the VCL help for the IDEs. An abort during
  // extraction ends the run after the current archive.
  void Execute() override;

  // HKEY_LOCAL_MACHINE\Software\Vexilon and a new "Setup<N>" below it (the smallest free
  // N) with "Version", "InstallDir" and, when it has one of its own, "PersonalDir"; keys
  // and values recorded in the uninstall log. Returns N, or 0 when a key cannot be opened.
  // Registry's root is HKEY_LOCAL_MACHINE.
  int WriteSetupKey(TRegistry& Registry);
  // The uninstall entry (GetUninstallKey): "DisplayName", the quoted "UninstallString"
  // and "InstallFolder"; not recorded. False when the key cannot be opened.
  bool WriteUninstallEntry(TRegistry& Registry);

  // Where the read-me shortcut points and the sample projects are looked for: the personal
  // directory when the samples go there, else the installation directory.
  std::u16string GetSamplesDirectory() const;
  // The tool's settings file Vexilon.vxo: in the personal directory on Windows Vista and
  // later, unless none was chosen or the installation drive is removable, a CD-ROM or a RAM
  // disk (whose settings travel with the medium); in the installation directory otherwise.
  std::u16string GetSettingsFileName() const;
  // Writes the settings file of a new installation (the default language, and the sample
  // projects that exist when they go to the recent list) and records it with its time
  // stamp, with the levels of its directory it had to make. An existing settings file is
  // the user's: it is neither rewritten nor recorded. A junction or symbolic link in the
  // part of the personal directory the setup answers for raises EInOutError.
  void WriteSettingsFile();
  // Raises EInOutError when the personal directory or the samples folder lies in the
  // documents folder and it, or a level between it and the documents folder, is a junction
  // or symbolic link: whoever can write to the documents folder may have put it there. The
  // run calls it before it writes anything.
  void RefusePersonalLinks() const;

  // A shortcut LinkName in ShortcutDirectory to the file FileName in Dir, made only when
  // that file exists and no such shortcut does; with Unique the link takes the first free
  // name instead ("Vexilon (2).lnk"). True only when the link was saved; every failure is
  // swallowed.
  // The program folder below the user's start-menu programs, with its missing levels made and
  // recorded, and its seven shortcuts in it (ShortcutDirectory names the folder).
  void CreateStartMenuLinks();
  bool CreateShortcut(const std::u16string& Dir, const std::u16string& FileName, bool Unique,
                      const std::u16string& LinkName);
  // Saves a shell link LinkFile to Dir\FileName, working in Dir, with Description, and
  // records it once saved. The result of the last shell call.
  HRESULT CreateShellLink(const std::u16string& Dir, const std::u16string& FileName,
                          const std::u16string& Description, const std::u16string& LinkFile);

  // What the settings file depends on from the system: the kind of the drive a path lies on,
  // and whether this is Windows Vista or later. Replaceable so that every case can be run.
  std::function<TDriveKind(std::u16string_view Path)> DriveKindOf = DriveKind;
  std::function<bool()> VistaOrLater = [] { return IsVistaOrLater(); };

  int SampleComponentCount() const { return static_cast<int>(SampleComponents_.size()); }
  TLaVisibleComponent* SampleComponents(int Index) const {
    return SampleComponents_.at(static_cast<size_t>(Index));
  }
  int InstalledDictionaryCount() const { return InstalledDictionaries.Count(); }
  int InstalledLanguageCount() const { return InstalledLanguages.Count(); }
  int IndexOfInstalledDictionary(std::u16string_view Code) const;
  int IndexOfInstalledLanguage(std::u16string_view Code) const;
  // The uninstall entry of the first installation below HKEY_LOCAL_MACHINE: the entries of
  // further copies ("%s (%d)") are never looked at.
  std::u16string GetProductUninstallKey() const;
  // The code the languages list uses for a language file's extension, and for a file.
  static std::u16string LanguageCodeOfExtension(std::u16string_view Ext);
  static std::u16string LanguageCodeOfFile(std::u16string_view FileName);

  // The user moves on from the mode page with InstallAction chosen.
  // Fresh installation (2): a free uninstall entry beside the product's, and a free
  // directory in place of the proposed one; nothing is preselected.
  // Upgrade (0) and modify (1): the product's own uninstall entry again, and the existing
  // installation's choices: its sample packs, dictionaries and languages checked (exactly
  // those), its directory, and its program folder when it has one. Raises EInvalidOperation
  // for these without an existing installation, and for any other InstallAction.
  // The wizard may call it again after going back: every call starts from the product name,
  // so the choices never pile up.
  void LeaveModePage(TModePageState& State);

  // The bytes the selection needs: every hidden component and every checked visible one.
  int64_t RequiredSpace() const;

  // IDE integration of the VCL help and units (see LaSystemIntegration.h).
  static bool IsIdeInstalled(const std::u16string& Key);
  void RegisterIdeHelp(const std::u16string& Key, const std::u16string& BaseName);
  static void AddIdeSearchPath(const std::u16string& Key, const std::u16string& ValueName,
                               const std::u16string& Dir);
  void MergeHelpLine(const std::u16string& FileName, const std::u16string& HelpFile,
                     const std::u16string& Directive);

  bool AddSamplesToRecentList = false;
  bool CreateDesktopIcon = false;
  std::u16string DefaultLanguage;
  TStringList InstalledSamples;
  std::u16string ExistingDirectory;
  TStringList InstalledDictionaries;
  TStringList InstalledLanguages;
  // Major, minor and release number of the installed Vexilon.exe; 0.0.0 when unknown.
  std::array<int32_t, 3> ExistingVersion{0, 0, 0};
  // 0 upgrade, 1 modify, 2 fresh installation; 2 when there is no existing installation.
  uint8_t InstallAction = 2;
  std::u16string PackageAuthor;
  std::u16string PackageDescription;
  TDateTime PackageCreated = 0;
  // In a package setup, the package's name as the folder its component installs into: one
  // path component, never empty (see PackageDirectoryName).
  std::u16string PackageName;
  // Full path of the package's project file (".vxp") once it is being written.
  std::u16string PackageFile;
  bool PackageMode = false;

 private:
  std::unique_ptr<TLaInstallComponent> CreateComponent(const std::u16string& Name) const;
  // Fills ExistingDirectory, ExistingVersion, the lists of what is installed and
  // ProgramFolder from the installation the product's uninstall entry names. A missing
  // entry, command or directory means there is none; nothing is reported.
  void DetectExistingInstallation();
  // The settings file's content, written to FileName.
  void WriteSettings(const std::u16string& FileName) const;

  std::vector<TLaVisibleComponent*> SampleComponents_;  // not owned
};

// The sample projects offered to the tool's recent-project list, relative to the samples
// directory, in the order the list gets them.
extern const std::array<const char16_t*, 31> kSampleProjects;

constexpr char16_t kSettingsFileName[] = u"Vexilon.vxo";

// A resource name as a directory: lower-cased, then the first character upper-cased.
std::u16string CapitalizedName(std::u16string_view Name);

}  // namespace vx
