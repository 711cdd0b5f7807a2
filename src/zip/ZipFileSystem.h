// What extraction needs from the file system: directories, what is at a path, a new file
// written beside its target and moved into place once verified (or, in a directory no one
// else has written to, under its own name), times and attributes.
// Sibling backends: ZipFileSystemPosix.cpp (native) and ZipFileSystemWin.cpp (Windows).
// Failures raise EInOutError with a message naming the path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vx::zipfs {

struct TFileInfo {
  bool Exists = false;
  bool IsDirectory = false;
  bool ReadOnly = false;
  // Last modification, UTC, 100-ns units since 1601-01-01.
  int64_t ModTime = 0;
};

TFileInfo GetFileInfo(const std::u16string& Path);

// Creates Path and every missing level above it. True when this call made Path itself: no
// one else has written to it yet.
bool ForceDirectories(const std::u16string& Path);

// The UTC time of a local DOS date and time (invalid fields give 1980-01-01).
int64_t DosDateTimeToUtc(uint16_t Date, uint16_t Time);

// A new file, opened exclusively. Normally it is made beside Target under a temporary name
// and replaces Target only on Commit, so that until then Target is untouched and a link
// planted at Target's name is replaced, never followed. InPlace, for a directory no one
// else has written to (one this extraction made), makes Target itself, exclusively, which
// saves the rename; when anything is at that name already (an earlier entry of the same
// name), the file is made beside it as normally. A file destroyed uncommitted is removed.
class TPendingFile {
 public:
  explicit TPendingFile(const std::u16string& Target, bool InPlace = false);
  ~TPendingFile();
  TPendingFile(const TPendingFile&) = delete;
  TPendingFile& operator=(const TPendingFile&) = delete;

  void Write(const uint8_t* Data, size_t Length);
  // Gives the open file its modification time and the stored attributes (VersionMadeBy's
  // upper byte tells their host system), then puts it in place as Target. Returns the
  // modification time as the file system keeps it (read back from the open file).
  int64_t Commit(int64_t ModTime, uint16_t VersionMadeBy, uint32_t ExternalAttributes);
  // Whether the file is being written as Target itself.
  bool InPlace() const { return Temp_.empty(); }

 private:
  void Discard() noexcept;
  // The name the file is being written under: Temp_, or Target_ when in place.
  const std::u16string& Written() const { return Temp_.empty() ? Target_ : Temp_; }

  std::u16string Target_;
  std::u16string Temp_;
  int Fd_ = -1;
};

}  // namespace vx::zipfs
