// TLaUninstallFile: the record of everything the setup creates or changes, in the format the
// uninstaller reads (VxUninstall.dat in the installation directory): UTF-8 with a byte-order
// mark, CR LF line ends, one record a line, fields separated by ";" and never quoted:
//
//   file;<path>[;<YYYYMMDDhhmmss>]    dir;<path>    line;<file>;<text>
//   regkey;<root>;<key>               regvalue;<root>;<key>;<name>;<previous data>
//
// Paths of files and directories are relative to the log's directory where they can be.
// An earlier log of the same directory is loaded first, so new records follow the old ones
// and nothing is recorded twice (compared without regard to case).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/LaDirectory.h"
#include "rtl/Classes.h"
#include "rtl/DateTime.h"
#include "rtl/StringList.h"

namespace vx {

class TRegistry;

class TLaUninstallFile : public TObject {
 public:
  TLaUninstallFile();

  const std::u16string& FileName() const { return FileName_; }
  void SetFileName(std::u16string Value);
  // The records in order. Change them through the Add operations only.
  const TStringList& Lines() const { return Lines_; }

  // Replaces the records by those of FileName; a missing file leaves none. Lines are kept
  // as they are, duplicates included.
  void Load();
  // Writes the records to FileName, replacing it.
  void Save();
  std::u16string GetDirectory() const;

  // Appends Line unless it is empty or already recorded (without regard to case).
  void Add(std::u16string_view Line);
  void AddDirectory(std::u16string_view Dir);
  void AddFile(std::u16string_view File, bool WithTimeStamp = false);
  // Records File with the time stamp of LastWrite, its last-write time (local) as the
  // writer already knows it: the same record as AddFile with a time stamp, without asking
  // the file system again.
  void AddWrittenFile(std::u16string_view File, TDateTime LastWrite);
  // Records File only when it does not exist yet: call it before creating the file.
  void AddNewFile(std::u16string_view File, bool WithTimeStamp = false);
  void AddLine(std::u16string_view File, std::u16string_view Text);
  // Records the line only when File (which must exist) has no line equal to Text.
  void AddMissingLine(std::u16string_view File, std::u16string_view Text);

  // Registry records (Windows build). The "New" and "Changed" forms are called before the
  // change and record only what the setup creates or changes.
  void AddKey(const TRegistry& Registry, std::u16string_view Key);
  void AddNewKey(const TRegistry& Registry, std::u16string_view Key);
  void AddValue(const TRegistry& Registry, std::u16string_view Name,
                std::u16string_view Previous);
  void AddChangedValue(const TRegistry& Registry, std::u16string_view Name,
                       std::u16string_view NewValue);

  // Path as recorded: relative to the log's directory, absolute on another drive, empty for
  // the directory itself, without a trailing backslash.
  std::u16string MakeRelative(std::u16string_view Path) const;
  // The time stamp of the last "file" record of File, empty when File has none or only
  // records without a stamp (logs of earlier setups).
  std::u16string RecordedStamp(std::u16string_view File) const;

 private:
  // The fields joined with ";", keyword first.
  static std::u16string Record(std::initializer_list<std::u16string_view> Fields);
  // Appends Line, whose case-folded hash is LineHash, and indexes it.
  void Append(std::u16string Line, size_t LineHash);

  // The index in Lines_ of a line that equals Line without regard to case, or -1; LineHash
  // is the hash of Line case-folded.
  int FindLine(std::u16string_view Line, size_t LineHash) const;
  // The index in Lines_ of the last "file" record of the recorded path Path, or -1.
  int FindFileRecord(std::u16string_view Path) const;

  std::u16string FileName_;
  // The folder of FileName_, which recorded paths are relative to.
  TLaDirectory Directory_;
  TStringList Lines_;
  // Indexes of the lines by the hash of their case-folded text, and of the last "file"
  // record of each path by the hash of its case-folded path: finding a duplicate or a
  // stamp costs O(1), so recording N files is O(N), and the lines are kept only once (a run
  // of 10,000 files keeps 10,000 records until it saves them).
  std::unordered_multimap<size_t, int> LineIndex_;
  std::unordered_multimap<size_t, int> FileIndex_;
};

}  // namespace vx
