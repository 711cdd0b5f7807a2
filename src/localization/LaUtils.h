// Small shared operations of the in-house library: the Windows version class, path and file
// helpers, special folders, drive kinds, starting programs and documents, running processes,
// compact time stamps, resource tests, the standard message boxes and the library's base
// error class.
//
// Path helpers work on Windows paths ("\" separators, drive letters, "\\server" names) in
// every build, so the same string logic is tested natively. Operations that ask the system
// use the Windows API in the Windows build; the native build answers file-system questions
// with POSIX paths and raises "not implemented" for what only Windows has (shell, processes,
// resources, message boxes).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rtl/ModalResult.h"
#include "rtl/DateTime.h"
#include "rtl/EnumSet.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/StringList.h"

// <windows.h> maps MessageBox to MessageBoxW; ours keeps its own name. A unit that needs
// both includes <windows.h> first.
#ifdef MessageBox
#undef MessageBox
#endif

namespace vx {

// The library's base error. Descendants add detail lines (a position, a line of data) that
// error displays show below the message.
class ELaException : public Exception {
 public:
  explicit ELaException(std::u16string message) : Exception(std::move(message)) {}
  virtual void GetDetails(TStringList& Lines) const = 0;
};

// ---------------------------------------------------------------------------------------
// Windows version

// What the system's version call reports (GetVersionExW with the extended record).
struct TOsVersionInfo {
  uint32_t PlatformId = 0;  // 1 the 9x family, 2 the NT family
  uint32_t Major = 0;
  uint32_t Minor = 0;
  uint32_t Build = 0;
  std::u16string ServicePack;  // szCSDVersion
  uint16_t ServicePackMajor = 0;
  uint16_t ServicePackMinor = 0;
  uint16_t SuiteMask = 0;
  uint8_t ProductType = 0;  // 1 workstation, 2 domain controller, 3 server
  int SystemMetric98 = 0;   // GetSystemMetrics(98), which splits NT 5.2 in two classes
};

constexpr uint32_t kPlatform9x = 1;
constexpr uint32_t kPlatformNT = 2;

struct TWindowsVersion {
  // 0 unlisted (also every version from 6.2 on), 1-3 the 9x family, 4 NT 4 and older,
  // 5 NT 5.0, 6 NT 5.1, 7-8 NT 5.2, 9-10 NT 6.0, 11-12 NT 6.1.
  uint8_t Class = 0;
  uint32_t Major = 0;
  uint32_t Minor = 0;
  uint32_t Build = 0;  // masked to 16 bits on the 9x family
  std::u16string ServicePack;
  // Classes 5 and above only; 0 below.
  uint16_t ServicePackMajor = 0;
  uint16_t ServicePackMinor = 0;
  bool HomeEdition = false;
  uint8_t ProductKind = 0;  // 0 workstation, 2 domain controller, 1 any other
  // Kept for the predicates, which are not bound to the class table.
  bool NTFamily = false;
};

// The class table and details for what the version call reported.
TWindowsVersion WindowsVersionOf(const TOsVersionInfo& Info);
// The running system. The native build is not Windows: class 0, everything 0.
TWindowsVersion GetWindowsVersion();
uint8_t GetWindowsClass();
bool IsWindows2000OrLater(const TWindowsVersion& Version);
bool IsVistaOrLater(const TWindowsVersion& Version);
bool IsWindows2000OrLater();
bool IsVistaOrLater();

// ---------------------------------------------------------------------------------------
// Paths (Windows syntax in every build)

std::u16string IncludeBackslash(std::u16string_view Path);
std::u16string ExcludeBackslash(std::u16string_view Path);
// Dir and Name with exactly one backslash between them, whether Dir ends in one (a drive
// root, or a shell folder as some systems give it) or Name starts with one. An empty Dir
// gives "\Name", the root of the current drive, as "Dir\Name" would.
std::u16string JoinPath(std::u16string_view Dir, std::u16string_view Name);
// The part after the last "\\", "/" or ":" (the whole path when it has none).
std::u16string ExtractFileName(std::u16string_view Path);
bool IsRelativePath(std::u16string_view Path);
// Path relative to Base (".\name", "..\dir\name"); the path itself when Base is empty or
// when no relative form exists (another drive or server); empty when both are the same.
std::u16string RelativePath(std::u16string_view Path, std::u16string_view Base);
// The platform-independent computation RelativePath uses where the system's is missing.
// False when the two paths share no root.
bool ComputeRelativePath(std::u16string_view Path, std::u16string_view BaseDir,
                         std::u16string& Result);
std::u16string AbsolutePath(std::u16string_view FileName, std::u16string_view BaseDir,
                            bool KeepBase);
std::u16string FileTitle(std::u16string_view Path);
std::u16string RemoveExtension(std::u16string_view Name);
std::u16string DotExtension(std::u16string_view Extension);
bool IsRootPath(std::u16string_view Path);

// The directories ForceDirectoryPath makes sure of, outermost first: "C:\a\b" gives "C:\a",
// "C:\a\b"; a drive and a "\\server" name are never among them.
std::vector<std::u16string> DirectoryChain(std::u16string_view Path);

// ---------------------------------------------------------------------------------------
// File system

// Creates every missing directory of Path. Raises EInOutError naming the directory when one
// cannot be created (for example because a file has its name).
void ForceDirectoryPath(std::u16string_view Path);
std::u16string CurrentDirectory();
bool ChangeDirectory(std::u16string_view Path);
bool DirectoryExists(std::u16string_view Path);
bool FileExists(std::u16string_view Path);
// The final path of an existing file or folder, every link, junction and "." or ".."
// resolved, as the system reports it; empty when there is none (a missing file, a
// dangling link, no such folder).
std::u16string RealPath(std::u16string_view Path);
// A new empty file in the temporary folder named with up to three characters of Prefix; with
// an extension that file is deleted again and the name with that extension is returned.
// Empty on failure.
std::u16string TempFileName(std::u16string_view Prefix, std::u16string_view Extension);
// Copies over an existing target; with CreateFolders the target's directories are made
// first. False when the copy (or a directory) fails.
bool CopyFileTo(std::u16string_view Source, std::u16string_view Target, bool CreateFolders);
bool IsReadOnlyFile(std::u16string_view FileName);
// Last-write time in local time with milliseconds; 0 when the file does not exist.
TDateTime FileDateTime(std::u16string_view FileName);
// The same for a file time already at hand (UTC, 100-ns units since 1601-01-01); 0 when it
// cannot be converted.
TDateTime FileTimeToDateTime(int64_t UtcTicks);

// ---------------------------------------------------------------------------------------
// Shell, drives, processes, resources (Windows)

enum TSpecialFolder : uint8_t { sfPrograms = 0, sfDesktop = 1, sfPersonal = 2 };
// Empty when the shell does not know the folder.
std::u16string SpecialFolder(TSpecialFolder Kind);

enum TDriveKind : uint8_t { dkOther = 0, dkRemovable = 1, dkCdRom = 2, dkNetwork = 3 };
// Kind of the drive named by the first two characters of Path.
TDriveKind DriveKind(std::u16string_view Path);
// Maps the system's drive type (GetDriveTypeW's DRIVE_* value) to a kind.
TDriveKind DriveKindOfType(unsigned DriveType);

// Removes "X:" from a path on a removable drive when Reference is on the same drive, so the
// path stays valid when the medium gets another letter.
std::u16string StripRemovableDrive(std::u16string_view Path, std::u16string_view Reference);
std::u16string StripRemovableDrive(std::u16string_view Path, std::u16string_view Reference,
                                   const std::function<TDriveKind(std::u16string_view)>& Kind);

// ShellExecuteW with the verb ("open") and show command (SW_*); true on success.
bool ShellOpen(std::u16string_view Document, std::u16string_view Verb, int ShowCommand);

enum : uint32_t {
  rpWait = 1,             // wait for the child and answer its exit code
  rpHidden = 2,           // start its window hidden
  rpDetached = 4,         // no console for the child
  rpApplicationName = 8,  // Program is the application name, Parameters the command line
};
// Starts Program with its standard output and error on pipes. With rpWait the answer is the
// child's exit code, else 0 once it runs; a child that cannot start gives the system's error
// code. The captured output is given to Output when asked for (stdout and stderr as they
// arrive, OEM code page).
uint32_t RunProgram(std::u16string_view Program, std::u16string_view Parameters,
                    std::u16string_view Directory, uint32_t Flags,
                    std::u16string* Output = nullptr);

// Replaces the content of Names by the executable names of the running processes.
void GetProcessNames(TStringList& Names);

// Module is an HMODULE (nullptr: the program's own file); Type and Name are resource names
// ("#12" for a number).
bool ResourceExists(void* Module, std::u16string_view Type, std::u16string_view Name,
                    uint16_t Language);

// The file version (major, minor, release, build) a version resource's data holds; false
// when it holds no fixed file information.
bool ParseFileVersion(std::span<const uint8_t> Data, std::array<uint16_t, 4>& Version);
// The file version of the program or library FileName, which is loaded as a data file and
// never run. False, with Version all 0, when it cannot be loaded or has no version resource.
bool GetFileVersion(std::u16string_view FileName, std::array<uint16_t, 4>& Version);

// ---------------------------------------------------------------------------------------
// Small conversions

// 1-based position of Part in Text ignoring case; 0 when absent or Part is empty.
int PosIgnoreCase(std::u16string_view Part, std::u16string_view Text);
// Length of the UTF-8 sequence a lead byte starts; 0 for a continuation byte.
int Utf8SequenceLength(uint8_t LeadByte);
void SwapBytes(uint16_t& Value);
constexpr uint16_t MakeLangId(uint16_t Primary, uint16_t Sub) {
  return static_cast<uint16_t>(Primary | (Sub << 10));
}

// "yyyymmddhhnnss" plus "zzz" with milliseconds.
std::u16string FormatTimeStamp(TDateTime DateTime, bool WithMilliseconds);
// Reads that form back. Missing or invalid time parts count as 0; a missing or invalid
// year, month or day raises EConvertError. Empty text gives 0.
TDateTime ParseTimeStamp(std::u16string_view Text);

// ---------------------------------------------------------------------------------------
// Message boxes

enum TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : uint8_t { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore };
using TMsgDlgButtons = TEnumSet<TMsgDlgBtn>;

// Buttons must be one of the system's sets: OK, OK+Cancel, Yes+No, Yes+No+Cancel,
// Retry+Cancel, Abort+Retry+Ignore.
TModalResult MessageBox(std::u16string_view Text, TMsgDlgType Kind, TMsgDlgButtons Buttons);
void ShowInformation(std::u16string_view Text);
void ShowInformationFmt(std::u16string_view Fmt, std::initializer_list<TVarRec> Args);
bool Confirm(std::u16string_view Text);
bool ConfirmFmt(std::u16string_view Fmt, std::initializer_list<TVarRec> Args);

}  // namespace vx
