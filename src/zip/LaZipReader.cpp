#include "zip/LaZipReader.h"

#include <zlib.h>

#include <chrono>

#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/Streams.h"
#include "zip/ZipEntryDecoder.h"
#include "zip/ZipError.h"
#include "zip/ZipFileSystem.h"
#include "zip/ZipPath.h"

namespace vx {

// The archive's percentage: every entry weighs its stored size plus one, so that empty
// entries move it too. A percentage is reported when it grows, and the last one again once
// Interval has passed without a report, so that a run of small files, each far below one
// percent, still reports steadily.
class TLaZipReader::TProgress {
 public:
  TProgress(const std::vector<TLaZipEntry>& entries, std::function<void(int)> handler,
            std::chrono::milliseconds interval = {})
      : Handler_(std::move(handler)), Interval_(interval) {
    for (const TLaZipEntry& e : entries) Total_ += e.CompressedSize + 1;
    if (Handler_) Handler_(0);
    LastTime_ = Clock::now();
  }
  void Within(uint64_t consumed) { Report(Base_ + consumed); }
  void EntryDone(const TLaZipEntry& e) {
    Base_ += e.CompressedSize + 1;
    Report(Base_);
  }
  void Finish() {
    if (Handler_ && Last_ < 100) Handler_(100);
    Last_ = 100;
  }

 private:
  using Clock = std::chrono::steady_clock;

  void Report(uint64_t done) {
    if (!Handler_ || Total_ == 0) return;
    // done never exceeds Total_, and Total_ is far below 2^57 for any real stream.
    const int percent =
        static_cast<int>(static_cast<double>(done) * 100.0 / static_cast<double>(Total_));
    const Clock::time_point now = Clock::now();
    if (percent > Last_ && percent <= 100) {
      Last_ = percent;
    } else if (Interval_.count() <= 0 || now - LastTime_ < Interval_) {
      return;
    }
    LastTime_ = now;
    Handler_(Last_);
  }

  std::function<void(int)> Handler_;
  std::chrono::milliseconds Interval_;
  Clock::time_point LastTime_;
  uint64_t Total_ = 0;
  uint64_t Base_ = 0;
  int Last_ = 0;
};

namespace {

int64_t EntryTime(const TLaZipEntry& e) {
  return e.HasUtcTime ? e.UtcTime : zipfs::DosDateTimeToUtc(e.DosDate, e.DosTime);
}

// Whether decoding the encrypted entry E proved the password: AES checks it with the
// authentication code; the traditional scheme only through the CRC, which says nothing about
// fewer data bytes than it has (an empty entry passes with any password that passes the
// check byte).
bool ProvesPassword(const TLaZipEntry& e) {
  return e.IsEncrypted() && (e.Method == zmAes || e.CompressedSize - e.EncryptionOverhead() >= 4);
}

std::u16string DirectoryPart(const std::u16string& path) {
  const size_t delim = path.find_last_of(u"/\\");
  return delim == std::u16string::npos ? std::u16string() : path.substr(0, delim);
}

}  // namespace

TLaZipReader::TLaZipReader() = default;
TLaZipReader::~TLaZipReader() = default;

void TLaZipReader::Open(TStream& Stream, std::u16string ArchiveName) {
  Decoder_.reset();
  Directory_ = TZipDirectory();
  OwnedStream_.reset();
  Stream_ = nullptr;
  ArchiveName_ = std::move(ArchiveName);
  ProvenPassword_.reset();
  Directory_ = ReadZipDirectory(Stream, ArchiveName_);
  Stream_ = &Stream;
  Decoder_ = std::make_unique<TZipEntryDecoder>(Stream, Directory_.DataEnd, ArchiveName_);
}

void TLaZipReader::OpenFile(const std::u16string& ZipName) {
  auto stream = std::make_unique<TFileStream>(ZipName, fmOpenRead | fmShareDenyWrite);
  Open(*stream, ZipName);
  OwnedStream_ = std::move(stream);
}

void TLaZipReader::RequireOpen() const {
  if (Stream_ == nullptr) throw EInvalidOperation(u"TLaZipReader: no archive is open");
}

std::u16string TLaZipReader::DestinationPath(int64_t Index) const {
  const TLaZipEntry& e = Directory_.Entries.at(static_cast<size_t>(Index));
  std::vector<std::u16string> segments;
  TZipNameProblem problem = SplitZipEntryName(e.FileName, segments);
  if (problem == TZipNameProblem::None && segments.empty() && !e.IsDirectory())
    problem = TZipNameProblem::Invalid;
  if (problem != TZipNameProblem::None) {
    throw EZipError(Format(LoadResString(res::SZipUnsafeName),
                           {ArchiveName_, e.FileName, LoadResString(ZipNameProblemText(problem))}));
  }
  if (!RecreateDirs && !segments.empty()) {
    if (e.IsDirectory()) return DestDir;
    segments.erase(segments.begin(), segments.end() - 1);
  }
  return JoinZipPath(DestDir, segments);
}

TLaZipReader::TOutcome TLaZipReader::Decode(int64_t Index,
                                            const std::function<void(const uint8_t*, size_t)>& Sink,
                                            const std::function<void()>& Discard,
                                            TProgress& Progress, bool FailOnBadPassword) {
  const TLaZipEntry& e = Directory_.Entries[static_cast<size_t>(Index)];
  const TZipEntryDecoder::TProgress progress = [&](uint64_t consumed) {
    Progress.Within(consumed);
    return OnCheckAbort && OnCheckAbort();
  };
  // Wrong password or damage? Once the password check accepted the password, a failure of
  // the data is damage, which the decoder raises, naming the entry. AES has a two-byte
  // verifier and then the authentication code, so there is no doubt. The traditional scheme
  // checks one byte, which a wrong password passes one time in 256: a failure after it
  // counts as damage only when the password is proven, that is when it decoded an earlier
  // entry of this archive (ProvesPassword), or when the handler, asked about this entry,
  // kept the same non-empty password (a cancelled dialog gives an empty one). Until then
  // the failure goes to the bad-password path like a refused check.
  bool proven = ProvenPassword_ == Password;
  for (;;) {
    bool checkPassed = false;
    TZipEntryDecoder::TResult result = Decoder_->Begin(e, Password);
    if (result == TZipEntryDecoder::TResult::Done) {
      checkPassed = true;
      result = Decoder_->Run(Sink, progress, proven);
      if (result == TZipEntryDecoder::TResult::Done) {
        if (ProvesPassword(e)) ProvenPassword_ = Password;
        return TOutcome::Written;
      }
      if (result == TZipEntryDecoder::TResult::Aborted) return TOutcome::Aborted;
      Discard();
    }
    std::string newPassword = Password;
    if (OnBadPassword) OnBadPassword(Index, newPassword);
    if (newPassword == Password) {
      if (checkPassed && OnBadPassword && !Password.empty()) {
        proven = true;  // decoded again, the failure is raised as damage
        continue;
      }
      if (FailOnBadPassword) {
        throw EZipError(Format(LoadResString(res::SZipWrongPassword), {ArchiveName_, e.FileName}));
      }
      return TOutcome::Skipped;
    }
    Password = std::move(newPassword);
    proven = ProvenPassword_ == Password;
  }
}

TLaZipReader::TOutcome TLaZipReader::ExtractEntry(int64_t Index, TProgress& Progress) {
  const TLaZipEntry& e = Directory_.Entries[static_cast<size_t>(Index)];
  if (e.IsDirectory()) {
    const std::u16string path = DestinationPath(Index);
    if (RecreateDirs) {
      if (OnDirectory)
        OnDirectory(Index, path);
      else
        Directories_.emplace(path, zipfs::ForceDirectories(path));
    }
    return TOutcome::Skipped;
  }
  std::u16string fileName = DestinationPath(Index);
  bool skip = false;
  if (OnStartUnZip) OnStartUnZip(Index, fileName, skip);
  if (skip) return TOutcome::Skipped;

  const zipfs::TFileInfo existing = zipfs::GetFileInfo(fileName);
  if (existing.Exists) {
    if (existing.ReadOnly || OverwriteMode == TZipOverwriteMode::Never) return TOutcome::Skipped;
    if (OverwriteMode == TZipOverwriteMode::IfNewer && EntryTime(e) <= existing.ModTime)
      return TOutcome::Skipped;
  }

  // The file (and its directory) appear only once the entry decodes with a good password.
  std::unique_ptr<zipfs::TPendingFile> file;
  auto create = [&] {
    if (OnCreateFile) OnCreateFile(Index, fileName);
    const bool made = ForceDirectory(DirectoryPart(fileName));
    // An existing file is replaced through a new one beside it in any case.
    const bool inPlace =
        !existing.Exists && (OnWriteInPlace ? OnWriteInPlace(Index, fileName) : made);
    file = std::make_unique<zipfs::TPendingFile>(fileName, inPlace);
  };
  const TOutcome outcome = Decode(
      Index,
      [&](const uint8_t* data, size_t length) {
        if (!file) create();
        file->Write(data, length);
      },
      [&] { file.reset(); }, Progress, false);
  if (outcome != TOutcome::Written) return outcome;
  if (!file) create();
  WrittenTime_ = file->Commit(EntryTime(e), e.VersionMadeBy, e.ExternalAttributes);
  file.reset();
  if (OnEndUnZip) OnEndUnZip(Index, fileName);
  return TOutcome::Written;
}

bool TLaZipReader::ForceDirectory(const std::u16string& Dir) {
  const auto found = Directories_.find(Dir);
  if (found != Directories_.end()) return found->second;
  const bool made = zipfs::ForceDirectories(Dir);
  Directories_.emplace(Dir, made);
  return made;
}

int64_t TLaZipReader::UnZip() {
  RequireOpen();
  // What an earlier extraction found may have changed since.
  Directories_.clear();
  TProgress progress(Directory_.Entries, OnTotalPercentDone, ProgressInterval);
  int64_t written = 0;
  bool aborted = false;
  for (int64_t i = 0; i < Count(); ++i) {
    if (OnProcessMessages) OnProcessMessages();
    if (!aborted && OnCheckAbort && OnCheckAbort()) aborted = true;
    if (!aborted) {
      const TOutcome outcome = ExtractEntry(i, progress);
      if (outcome == TOutcome::Written) ++written;
      if (outcome == TOutcome::Aborted) aborted = true;
    }
    progress.EntryDone(Directory_.Entries[static_cast<size_t>(i)]);
  }
  progress.Finish();
  return written;
}

void TLaZipReader::Test() {
  RequireOpen();
  TProgress progress(Directory_.Entries, OnTotalPercentDone);
  for (int64_t i = 0; i < Count(); ++i) {
    const TLaZipEntry& e = Directory_.Entries[static_cast<size_t>(i)];
    if (Decode(
            i, [](const uint8_t*, size_t) {}, [] {}, progress, true) == TOutcome::Aborted)
      return;
    progress.EntryDone(e);
  }
  progress.Finish();
}

void TLaZipReader::UnZipToStream(int64_t Index, TStream& Dest) {
  RequireOpen();
  if (Index < 0 || Index >= Count()) throw ERangeError(u"TLaZipReader: entry index out of range");
  TProgress progress(Directory_.Entries, nullptr);
  const int64_t start = Dest.Position();
  Decode(
      Index, [&](const uint8_t* data, size_t length) { Dest.WriteBuffer(data, length); },
      [&] {
        Dest.SetSize(start);
        Dest.SetPosition(start);
      },
      progress, true);
}

bool StreamHoldsEntry(TStream& Stream, const TLaZipEntry& Entry) {
  if (Stream.Size() < 0 || static_cast<uint64_t>(Stream.Size()) != Entry.UncompressedSize)
    return false;
  Stream.SetPosition(0);
  uLong crc = crc32(0, nullptr, 0);
  uint8_t buffer[64 * 1024];
  for (;;) {
    const int64_t read = Stream.Read(buffer, sizeof buffer);
    if (read <= 0) break;
    crc = crc32(crc, buffer, static_cast<uInt>(read));
  }
  Stream.SetPosition(0);
  return static_cast<uint32_t>(crc) == Entry.Crc32;
}

}  // namespace vx
