// TLaZipReader: lists and extracts ZIP archives (PKWARE application note) on zlib, with the
// traditional PKWARE encryption and WinZip AES.
//
// What the installer relies on, in the order things happen for each entry of UnZip:
//   OnProcessMessages  keeps the window alive (the installer looks at the window's
//                      messages there once every few milliseconds);
//   OnStartUnZip       before anything of the entry is written, with the full destination
//                      path (which the handler may change) and Skip;
//   OnBadPassword      when the password in use (initially Password) cannot decrypt the
//                      entry; a changed password is tried and kept for later entries, an
//                      unchanged one skips the entry. Data that fails after the password
//                      check accepted the password is damage, raised as EZipError naming
//                      the entry (for the traditional scheme's one-byte check only once the
//                      password is proven, see Decode);
//   OnCreateFile       once the entry will be written (not skipped, not kept by the
//                      overwrite rules, password accepted), before its directories and
//                      its file are made (again after a password that turned out wrong);
//   OnEndUnZip         after the entry was written and verified;
//   OnTotalPercentDone 0 to 100 for the archive.
// An entry is written to a new file beside its target and moved into place only once its
// CRC (and AES authentication code) checked out: nothing of a failed entry stays on disk. In
// a directory that no one else can have written to (one this extraction made, see
// OnWriteInPlace) the file is made under its own name instead, exclusively, and removed
// again when the entry fails. Each directory is looked at once per extraction.
// Unsafe names (outside the target, absolute, drives, streams, devices) raise EZipError
// before anything of that entry is written.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "zip/ZipArchive.h"

namespace vx {

class TStream;
class TZipEntryDecoder;

enum class TZipOverwriteMode : uint8_t {
  Always,   // replace existing files
  Never,    // keep existing files
  IfNewer,  // replace only when the entry's modification time is later than the file's
};

class TLaZipReader {
 public:
  TLaZipReader();
  ~TLaZipReader();
  TLaZipReader(const TLaZipReader&) = delete;
  TLaZipReader& operator=(const TLaZipReader&) = delete;

  // Reads the central directory of Stream, which the caller keeps open while the reader
  // uses it. ArchiveName names the archive in messages.
  void Open(TStream& Stream, std::u16string ArchiveName);
  // Opens the archive file ZipName (the reader owns that stream).
  void OpenFile(const std::u16string& ZipName);

  const std::u16string& ArchiveName() const { return ArchiveName_; }
  const std::vector<TLaZipEntry>& Entries() const { return Directory_.Entries; }
  int64_t Count() const { return static_cast<int64_t>(Directory_.Entries.size()); }
  // The entry's path below DestDir in the platform's form; raises EZipError for an unsafe
  // name.
  std::u16string DestinationPath(int64_t Index) const;

  // Extracts every entry below DestDir. Returns the number of files written.
  int64_t UnZip();
  // Decodes every entry without writing anything: CRC and authentication codes checked. A
  // password that no one replaces raises EZipError.
  void Test();
  // Decodes one entry into Dest, checked as in Test.
  void UnZipToStream(int64_t Index, TStream& Dest);

  // Settings.
  std::u16string DestDir;
  bool RecreateDirs = true;  // keep the entries' directories below DestDir
  TZipOverwriteMode OverwriteMode = TZipOverwriteMode::Always;
  // 8-bit, as the archive's writer took it.
  std::string Password;

  // Events (Index is the entry's position in Entries).
  std::function<void(int64_t Index, std::u16string& FName, bool& Skip)> OnStartUnZip;
  std::function<void(int64_t Index, const std::u16string& FName)> OnEndUnZip;
  // The entry will be written to FName: its directories and file are made right after, so
  // a handler that records what the extraction creates records exactly that.
  std::function<void(int64_t Index, const std::u16string& FName)> OnCreateFile;
  std::function<void(int Percent)> OnTotalPercentDone;
  // While UnZip writes entries, the percentage is reported again when this long has passed
  // without a report (many small entries move it slowly); zero: only when it grows.
  std::chrono::milliseconds ProgressInterval{100};
  std::function<void(int64_t Index, std::string& NewPassword)> OnBadPassword;
  std::function<void()> OnProcessMessages;
  // A directory entry (with RecreateDirs): when assigned, the handler makes the directory
  // Path (the full destination path) instead of the reader, so it can record what it made.
  std::function<void(int64_t Index, const std::u16string& Path)> OnDirectory;
  // Asked once the directory of FName is there, right before its file is made: true lets
  // the file be made under its own name (exclusively; when anything is at that name, beside
  // it as normally), which saves the rename. Only for a directory that no one else can have
  // written to, such as one this run made. Unassigned: true for the directories this
  // extraction made itself.
  std::function<bool(int64_t Index, const std::u16string& FName)> OnWriteInPlace;
  // The modification time (UTC, 100-ns units since 1601) of the file that OnEndUnZip
  // names, as the file system keeps it, read back from the file before it was closed.
  int64_t WrittenTime() const { return WrittenTime_; }
  // True stops the extraction: the entry being written is abandoned (nothing of it stays)
  // and the remaining entries are skipped. Asked before each entry and while one is written.
  std::function<bool()> OnCheckAbort;

 private:
  class TProgress;
  enum class TOutcome { Written, Skipped, Aborted };
  // Decodes entry Index into Sink, asking for passwords as needed. Discard throws away what
  // Sink received when a password attempt turns out wrong.
  TOutcome Decode(int64_t Index, const std::function<void(const uint8_t*, size_t)>& Sink,
                  const std::function<void()>& Discard, TProgress& Progress,
                  bool FailOnBadPassword);
  TOutcome ExtractEntry(int64_t Index, TProgress& Progress);
  // Makes Dir with its missing levels, looking at the file system only the first time in an
  // extraction; true when this extraction made Dir itself.
  bool ForceDirectory(const std::u16string& Dir);
  void RequireOpen() const;

  std::unique_ptr<TStream> OwnedStream_;
  std::unique_ptr<TZipEntryDecoder> Decoder_;
  TStream* Stream_ = nullptr;
  std::u16string ArchiveName_;
  TZipDirectory Directory_;
  // The password that decoded an encrypted entry of this archive, data and check values
  // included: failures under it are damage, never a wrong password.
  std::optional<std::string> ProvenPassword_;
  // The directories the current extraction has made or found, with whether it made them.
  std::unordered_map<std::u16string, bool> Directories_;
  int64_t WrittenTime_ = 0;
};

// True when Stream, read from its start, holds exactly the uncompressed data of Entry (its
// size and CRC-32): a file written from Entry and opened again by name is still that file.
bool StreamHoldsEntry(TStream& Stream, const TLaZipEntry& Entry);

}  // namespace vx
