// System integration: what hooks the installed tool into the system beside its own files
// and keys.
//
// - File associations of the tool's project (.vxp) and package (.vxe) files.
// - The VCL help files: registered with Windows Help, and merged into the OpenHelp index
//   files of every installed Delphi and C++Builder IDE, whose library search path also
//   gets the VCL directory.
// - The "(n)" names that keep parallel installations apart (files, directories, uninstall
//   entries).
//
// Every change the uninstaller undoes is recorded in the uninstall log; the IDE search paths
// are not (the uninstaller leaves them alone). The line handling of the help index files
// and the forming of unique names are portable; the registry and file-system operations are
// the Windows build's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace vx {

class TLaUninstallFile;
class TRegistry;

struct TLaFileAssociation {
  const char16_t* Extension;  // with its dot
  int32_t IconIndex;          // of the icon inside Vexilon.exe
};

// The associations in the order they are registered: the project file, then the package
// file.
class TLaFileAssociations {
 public:
  static constexpr int Count = 2;
  static const TLaFileAssociation& Items(int Index);
  // The registry class of an association: index 1 is the package class, every other index
  // the project class.
  static std::u16string FileClass(int Index);
  // The type's description in the setup language.
  static std::u16string Description(int Index);
  // The data of "<class>\DefaultIcon": "<dir>\Vexilon.exe",<icon index>.
  static std::u16string IconData(const std::u16string& InstallDirectory, int Index);
  // The data of "<class>\Shell\Open\Command": "<dir>\Vexilon.exe" "%1".
  static std::u16string OpenCommand(const std::u16string& InstallDirectory);

#ifdef _WIN32
  // Registers both associations under HKEY_CLASSES_ROOT through Registry (its root is set
  // to HKEY_CLASSES_ROOT), recording every key and value in Log before it is made. The step
  // is optional: the first error ends it, including the associations not yet registered,
  // and is swallowed.
  static void Register(TRegistry& Registry, TLaUninstallFile& Log,
                       const std::u16string& InstallDirectory);
#endif
};

// An IDE version that can take the VCL help and units: its key below HKEY_LOCAL_MACHINE
// (and HKEY_CURRENT_USER for its library settings) and the base name of its OpenHelp files.
struct TLaIdeVersion {
  const char16_t* Key;
  const char16_t* HelpBaseName;
#ifdef _WIN32
  bool IsInstalled() const;
#endif
};

// In the order they are integrated.
extern const std::array<TLaIdeVersion, 10> kIdeVersions;

// One OpenHelp index file of an IDE: the file's extension and the directive line that
// names our help file in it (Directive followed by HelpFile).
struct TLaHelpDirective {
  const char16_t* Extension;
  const char16_t* Directive;
  const char16_t* HelpFile;
};

// Contents, index and links, in the order they are merged.
extern const std::array<TLaHelpDirective, 3> kHelpDirectives;

constexpr char16_t kVclHelpFile[] = u"VxVcl.hlp";
constexpr char16_t kVclContentsFile[] = u"VxVcl.cnt";
constexpr char16_t kWinHelpKey[] = u"SOFTWARE\\Microsoft\\Windows\\Help";
constexpr char16_t kUninstallRoot[] = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Whether a name is taken.
using TLaNameTaken = std::function<bool(const std::u16string& Name)>;

namespace integration {

// Name itself when it is free, else "<Name without extension> (n)<extension>" with the
// first free n from 2 on. A dot in a directory is no extension.
std::u16string UniqueFileName(const std::u16string& Name, const TLaNameTaken& Taken);
// Name itself when it is free, else "<Name> (n)" with the first free n from 2 on.
std::u16string UniqueName(const std::u16string& Name, const TLaNameTaken& Taken);

// Puts the line Directive + HelpFile last into the OpenHelp index file FileName, replacing
// any line that names HelpFile (an earlier registration). Blank lines before a dropped or
// kept line stay in place, blank lines at the end follow the new line, and an end-of-file
// mark (a line of a single U+001A) is dropped. The file is read in whatever encoding it has
// and written back in the system's ANSI code page with the line breaks it had. The line is
// recorded in Log unless the file held it already. Nothing happens when FileName does not
// exist; a file that cannot be rewritten raises and stays as it was.
void MergeHelpLine(TLaUninstallFile& Log, const std::u16string& FileName,
                   const std::u16string& HelpFile, const std::u16string& Directive);

#ifdef _WIN32
// Registers the help file FileName with Windows Help: the value named after its file name
// below HelpKey (HKEY_LOCAL_MACHINE) gets its directory, recorded in Log. Nothing happens
// when HelpKey does not exist.
void RegisterWinHelpFile(TLaUninstallFile& Log, const std::u16string& FileName,
                         const std::u16string& HelpKey = kWinHelpKey);

// Whether the IDE version Key exists below HKEY_LOCAL_MACHINE.
bool IsIdeInstalled(const std::u16string& Key);

// Merges the VCL help into the OpenHelp files "<RootDir>\Help\<BaseName>.oh?" of the IDE
// version Key and deletes its ".gid" cache so the IDE rebuilds it. An IDE key without a
// "RootDir" is skipped.
void RegisterIdeHelp(TLaUninstallFile& Log, const std::u16string& Key,
                     const std::u16string& BaseName);

// Appends ";" + Dir to the string ValueName of Key below HKEY_CURRENT_USER unless the value
// holds Dir already (as any part of it). Nothing happens when Key does not exist. Not
// recorded.
void AddIdeSearchPath(const std::u16string& Key, const std::u16string& ValueName,
                      const std::u16string& Dir);

// The VCL help and units for the system: when VclDir holds both VxVcl.hlp and VxVcl.cnt,
// registers both with Windows Help, then merges the help into every installed IDE version
// and adds VclDir to its library search path. False when a help file is missing, and
// nothing is done then.
bool IntegrateVcl(TLaUninstallFile& Log, const std::u16string& VclDir);
#endif

}  // namespace integration

}  // namespace vx
