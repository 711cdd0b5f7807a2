// What extraction needs from the file system: directories, what is at a path, a new file
// written beside its target and moved into place once verified, times and attributes.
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

// Creates Path and every missing level above it.
void ForceDirectories(const std::u16string& Path);

// The UTC time of a local DOS date and time (invalid fields give 1980-01-01).
int64_t DosDateTimeToUtc(uint16_t Date, uint16_t Time);

// A new file beside Target, opened exclusively. Until Commit, Target is untouched; a file
// that is destroyed uncommitted is removed.
class TPendingFile {
 public:
  explicit TPendingFile(const std::u16string& Target);
  ~TPendingFile();
  TPendingFile(const TPendingFile&) = delete;
  TPendingFile& operator=(const TPendingFile&) = delete;

  void Write(const uint8_t* Data, size_t Length);
  // Gives the file its modification time, replaces Target by it, then applies the stored
  // attributes (VersionMadeBy's upper byte tells their host system).
  void Commit(int64_t ModTime, uint16_t VersionMadeBy, uint32_t ExternalAttributes);

 private:
  void Discard() noexcept;

  std::u16string Target_;
  std::u16string Temp_;
  int Fd_ = -1;
};

}  // namespace vx::zipfs
