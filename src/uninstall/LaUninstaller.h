// TLaUninstaller: undoes an installation from its uninstall log (VxUninstall.dat in the
// installation directory), the records in reverse order:
//
//   file      deleted; a time-stamped record only while the file still has that time
//   dir       removed when empty
//   regkey    removed when empty (no values, no subkeys)
//   regvalue  its previous data put back, or removed when it was new
//   line      the line taken out of the text file it was added to (IDE help indexes)
//
// The log lies in a directory users may write to, so every record is checked before it is
// acted on: paths resolve against the installation directory and must stay inside the places
// the setup writes (the installation directory, the personal directory of this installation,
// the start menu below the programs folder and links on the desktop), with no junction or
// symbolic link on the way; registry records must name keys the setup owns; line records
// must name a directive line of an installed IDE's help index. Anything else is kept and
// reported, never touched, and while what it names is there the run is no success (the log
// stays). A line the uninstaller cannot read is reported as well.
//
// When nothing failed, Finish removes the system's uninstall entry of this installation,
// the program's own file, the log, and the installation directory when that is empty.
// Everything is idempotent: after a failure (a file in use) the same log can be run again.
// The product's own registry keys, which name the personal directory of each setup run, are
// undone last and only when nothing else failed, so that such a second run still knows it.
//
// Installations side by side share what the setup registers for the system (file types,
// Windows Help, IDE help lines, the product's registry key, a start-menu folder). While
// another installation is still there, what it uses is handed over instead of removed: the
// record goes into the other installation's log, so that whichever is removed last removes
// it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx {

// What became of one record.
enum TLaUndoResult : uint8_t {
  urDone,        // undone, or there was nothing left to undo
  urChanged,     // a file changed since the installation: kept
  urNotEmpty,    // a directory or key that holds something else: kept
  urShared,      // a value another installation uses now: kept
  urOutside,     // points outside what the setup owns: kept, never touched
  urUnreadable,  // a damaged or unknown record: kept
  urFailed,      // could not be undone (in use, access denied): kept
};

struct TLaUndoItem {
  std::u16string Record;  // the log line as read
  std::u16string Target;  // what it names, as shown to the user
  TLaUndoResult Result = urDone;
  uint32_t Error = 0;  // the system's error code of a failure
};

class TLaUninstaller {
 public:
  static constexpr char16_t kLogName[] = u"VxUninstall.dat";
  static constexpr char16_t kProgramName[] = u"VxUninstall.exe";

  // Directory: the installation directory, which holds the log and the program.
  explicit TLaUninstaller(std::u16string Directory);

  // Reads the log and what the installation left in the registry (its personal directory,
  // its uninstall entry, the other installations). False when there is nothing to remove:
  // no log, or a log without records.
  bool Prepare();
  const std::u16string& Directory() const { return Directory_; }
  std::u16string LogFileName() const;
  int RecordCount() const { return static_cast<int>(Records_.size()); }
  // The system's uninstall entry of this installation (the key below the uninstall root),
  // empty when there is none.
  const std::u16string& UninstallKey() const { return UninstallKey_; }

  // Undoes every record, last first. Progress goes to OnProgress in percent.
  void Execute();
  // Every record that was not undone, in the order they were met.
  const std::vector<TLaUndoItem>& Kept() const { return Kept_; }
  // Nothing failed and nothing was refused: everything undone or kept by the rules.
  bool Succeeded() const;
  // Some record was refused as outside the places the setup writes while what it names is
  // still there: it was not removed.
  bool Refused() const { return Refused_; }
  // After a successful Execute: the uninstall entry, the program file, the log, then the
  // installation directory when empty (kept and reported when not). Does nothing when
  // Execute failed or refused something, so that the log stays for another run.
  void Finish();

  std::function<void(int Percent)> OnProgress;

  // Classifies a record without acting on it; for tests of the safety rules. Target gets
  // what the record names (the resolved path for files and directories).
  TLaUndoResult Check(const std::u16string& Record, std::u16string& Target) const;

 private:
  enum TRootKind : uint8_t { rkInstall, rkPersonal, rkMenu, rkDesktop };
  struct TRoot {
    std::u16string Path;
    TRootKind Kind;
  };
  struct TRecord;

  bool ReadLog();
  void ReadRegistryFacts();
  // A run stopped before its registry part names its personal directory nowhere but in
  // its log: the folder right below the documents folder that holds the first record
  // there.
  void FindPersonalDirectoryOfStoppedRun();
  // Whether a directory that is not empty yet goes to the heir: only one in the programs
  // folder, which every installation may empty; another stays, listed as kept.
  bool IsHandedOverWhenNotEmpty(const TRecord& Record) const;
  bool Parse(const std::u16string& Line, TRecord& Record) const;
  // The key the setup owns that holds Record's key, or empty.
  static std::u16string OwnedKey(const TRecord& Record);
  // The full path a log path names, or empty when it is malformed.
  std::u16string Resolve(const std::u16string& Path) const;
  // The allowed place that holds Path (nullptr: none); Directory tells a directory record.
  const TRoot* PlaceOf(const std::u16string& Path, bool Directory) const;
  bool LinkOnTheWay(const std::u16string& Path, const TRoot& Root) const;
  TLaUndoResult CheckRecord(const TRecord& Record) const;
  // Whether what Record names (its file, directory, text file or key) exists; true for a
  // record that names nothing clearly.
  bool StillThere(const TRecord& Record) const;
  TLaUndoItem Undo(const TRecord& Record);
  TLaUndoResult UndoFile(const TRecord& Record, uint32_t& Error);
  TLaUndoResult UndoDirectory(const std::u16string& Path, uint32_t& Error);
  TLaUndoResult UndoKey(const TRecord& Record, uint32_t& Error);
  TLaUndoResult UndoValue(const TRecord& Record, uint32_t& Error);
  TLaUndoResult UndoLine(const TRecord& Record, uint32_t& Error);
  // Whether the text file of a line record holds its line.
  static bool FileHasLine(const TRecord& Record);
  bool UsedByOtherInstallation(const std::u16string& Data) const;
  // The installation beside this one that takes over what both use, or nullptr.
  const std::u16string* Heir() const;
  bool InSharedArea(const TRecord& Record) const;
  // Leaves Record to the heir: it goes into the heir's log and is reported as shared.
  void HandOver(const TRecord& Record, TLaUndoItem& Item);
  void SaveHandOvers();
  void Keep(TLaUndoItem Item);

  std::u16string Directory_;
  std::vector<std::u16string> Records_;
  std::vector<TRoot> Roots_;
  std::u16string UninstallKey_;
  // The directories of the other installations that are still there.
  std::vector<std::u16string> OtherInstallations_;
  std::vector<TLaUndoItem> Kept_;
  // Records handed over, in log order, and the full paths of handed-over directories.
  std::vector<std::u16string> HandedLines_;
  std::vector<std::u16string> HandedDirectories_;
  bool Failed_ = false;
  // A record was refused as outside while what it names is still there.
  bool Refused_ = false;
  bool Executed_ = false;
};

// The text shown for an undo result in the setup language.
std::u16string UndoResultText(TLaUndoResult Result);

}  // namespace vx
