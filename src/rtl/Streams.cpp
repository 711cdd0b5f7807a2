#include "rtl/Streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace vx {

namespace {

constexpr int64_t kMaxInt64 = std::numeric_limits<int64_t>::max();
// Chunk for copies and for C runtime calls, whose counts are size_t (32-bit on Win32).
constexpr int64_t kChunk = 64 * 1024;
constexpr int64_t kMaxIo = int64_t{1} << 30;

#ifndef _WIN32
static_assert(sizeof(off_t) >= 8, "TFileStream needs 64-bit file offsets");
#endif

// strerror_r comes in two flavours (POSIX returns int, GNU returns the text).
[[maybe_unused]] const char* ErrorText(int result, const char* buffer) {
  return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* ErrorText(const char* result, const char*) {
  return result;
}

std::u16string SystemErrorText(int error) {
  char buffer[256] = {};
#ifdef _WIN32
  if (strerror_s(buffer, sizeof buffer, error) != 0) return u"Unknown error";
  return FromUtf8(buffer);
#else
  return FromUtf8(ErrorText(strerror_r(error, buffer, sizeof buffer), buffer));
#endif
}

int Seek64(std::FILE* f, int64_t offset, int whence) {
#ifdef _WIN32
  return _fseeki64(f, offset, whence);
#else
  return fseeko(f, static_cast<off_t>(offset), whence);
#endif
}

int64_t Tell64(std::FILE* f) {
#ifdef _WIN32
  return _ftelli64(f);
#else
  return static_cast<int64_t>(ftello(f));
#endif
}

// The position Origin + Offset, or false when it does not fit.
bool AddPosition(int64_t base, int64_t offset, int64_t& result) {
  return !__builtin_add_overflow(base, offset, &result);
}

}  // namespace

// --- TStream ---

int64_t TStream::Size() {
  const int64_t position = Seek(0, soCurrent);
  const int64_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError(u"Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError(u"Stream write error");
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  if (Count <= 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(Count, kChunk)));
  for (int64_t left = Count; left > 0;) {
    const int64_t n = std::min(left, kChunk);
    Source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return Count;
}

// --- TCustomMemoryStream ---

int64_t TCustomMemoryStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0 || Position_ < 0 || Position_ >= Size_) return 0;
  const int64_t n = std::min(Count, Size_ - Position_);
  std::memcpy(Buffer, Memory_ + Position_, static_cast<size_t>(n));
  Position_ += n;
  return n;
}

int64_t TCustomMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? Position_ : Size_;
  int64_t position = 0;
  if (!AddPosition(base, Offset, position)) throw EStreamError(u"Invalid stream position");
  Position_ = position;
  return Position_;
}

void TCustomMemoryStream::SaveToStream(TStream& Dest) {
  Dest.WriteBuffer(Memory_, Size_);
}

void TCustomMemoryStream::SaveToFile(const std::u16string& FileName) {
  TFileStream file(FileName, fmCreate);
  SaveToStream(file);
}

// --- TMemoryStream ---

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0 || Position_ < 0 || Count > kMaxInt64 - Position_) return 0;
  const int64_t end = Position_ + Count;
  if (end > Size_) Resize(end);
  std::memcpy(Buffer_.data() + Position_, Buffer, static_cast<size_t>(Count));
  Position_ = end;
  return Count;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) throw EStreamError(u"Invalid stream size");
  Resize(NewSize);
  if (Position_ > NewSize) Position_ = NewSize;
}

void TMemoryStream::Resize(int64_t NewSize) {
  if (static_cast<uint64_t>(NewSize) > Buffer_.max_size())
    throw EStreamError(u"Out of memory while expanding memory stream");
  try {
    Buffer_.resize(static_cast<size_t>(NewSize));
  } catch (const std::bad_alloc&) {
    throw EStreamError(u"Out of memory while expanding memory stream");
  } catch (const std::length_error&) {
    throw EStreamError(u"Out of memory while expanding memory stream");
  }
  SetPointer(Buffer_.data(), NewSize);
}

void TMemoryStream::Clear() {
  std::vector<uint8_t>().swap(Buffer_);
  SetPointer(nullptr, 0);
  Position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& Source) {
  if (&Source == this) {
    Position_ = 0;
    return;
  }
  Source.SetPosition(0);
  const int64_t size = Source.Size();
  SetSize(size);
  Position_ = 0;
  Source.ReadBuffer(Buffer_.data(), size);
}

void TMemoryStream::LoadFromFile(const std::u16string& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

// --- TReadOnlyMemoryStream ---

TReadOnlyMemoryStream::TReadOnlyMemoryStream(const void* Memory, int64_t Size) {
  if (Size < 0 || (Memory == nullptr && Size != 0))
    throw EStreamError(u"Invalid memory block for a read-only stream");
  SetPointer(static_cast<const uint8_t*>(Memory), Size);
}

int64_t TReadOnlyMemoryStream::Write(const void*, int64_t) {
  throw EWriteError(u"Stream write error");
}

void TReadOnlyMemoryStream::SetSize(int64_t) {
  throw EStreamError(u"Cannot change the size of a read-only memory stream");
}

// --- TFileStream ---

TFileStream::TFileStream(const std::u16string& FileName, uint16_t Mode) : FileName_(FileName) {
  const bool create = (Mode & fmCreate) == fmCreate;
  const char* mode = nullptr;
  if (create) {
    mode = "w+b";
    CanRead_ = CanWrite_ = true;
  } else {
    switch (Mode & 0x000F) {
      case fmOpenRead:
        mode = "rb";
        CanRead_ = true;
        break;
      case fmOpenWrite:
        mode = "r+b";
        CanWrite_ = true;
        break;
      case fmOpenReadWrite:
        mode = "r+b";
        CanRead_ = CanWrite_ = true;
        break;
    }
  }

  int error = EINVAL;
  // An embedded U+0000 would silently name another file.
  if (mode != nullptr && FileName.find(u'\0') == std::u16string::npos) {
    errno = 0;
#ifdef _WIN32
    const std::wstring wideMode(mode, mode + std::strlen(mode));
    std::FILE* f = _wfopen(reinterpret_cast<const wchar_t*>(FileName.c_str()), wideMode.c_str());
#else
    std::FILE* f = std::fopen(ToUtf8(FileName).c_str(), mode);
#endif
    error = errno != 0 ? errno : EINVAL;
    File_.reset(f);
#ifndef _WIN32
    // fopen opens a directory for reading without complaint; Windows refuses.
    struct stat st;
    if (File_ && fstat(fileno(File_.get()), &st) == 0 && S_ISDIR(st.st_mode)) {
      File_.reset();
      error = EISDIR;
    }
#endif
  }
  if (!File_) {
    const std::u16string reason = SystemErrorText(error);
    if (create) throw EFCreateError(u"Cannot create file \"" + FileName + u"\". " + reason);
    throw EFOpenError(u"Cannot open file \"" + FileName + u"\". " + reason);
  }
}

TFileStream::~TFileStream() = default;

void TFileStream::Switch(TLastOp Op) {
  if (LastOp_ != TLastOp::None && LastOp_ != Op) Seek64(File_.get(), 0, SEEK_CUR);
  LastOp_ = Op;
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  if (!CanRead_ || Count <= 0) return 0;
  Switch(TLastOp::Read);
  auto* out = static_cast<uint8_t*>(Buffer);
  int64_t total = 0;
  while (total < Count) {
    const size_t chunk = static_cast<size_t>(std::min(Count - total, kMaxIo));
    const size_t got = std::fread(out + total, 1, chunk, File_.get());
    total += static_cast<int64_t>(got);
    if (got < chunk) break;
  }
  return total;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  if (!CanWrite_ || Count <= 0) return 0;
  Switch(TLastOp::Write);
  const auto* in = static_cast<const uint8_t*>(Buffer);
  int64_t total = 0;
  while (total < Count) {
    const size_t chunk = static_cast<size_t>(std::min(Count - total, kMaxIo));
    const size_t put = std::fwrite(in + total, 1, chunk, File_.get());
    total += static_cast<int64_t>(put);
    if (put < chunk) break;
  }
  return total;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  if (Seek64(File_.get(), Offset, whence) != 0) return -1;
  LastOp_ = TLastOp::None;
  return Tell64(File_.get());
}

int64_t TFileStream::Size() {
  const int64_t position = Tell64(File_.get());
  Seek64(File_.get(), 0, SEEK_END);
  const int64_t size = Tell64(File_.get());
  Seek64(File_.get(), position, SEEK_SET);
  LastOp_ = TLastOp::None;
  return size;
}

void TFileStream::SetSize(int64_t NewSize) {
  std::FILE* f = File_.get();
  int error = 0;
  if (NewSize < 0 || !CanWrite_) {
    error = NewSize < 0 ? EINVAL : EBADF;
  } else if (std::fflush(f) != 0) {
    error = errno;
  } else {
#ifdef _WIN32
    error = _chsize_s(_fileno(f), NewSize);
#else
    if (ftruncate(fileno(f), static_cast<off_t>(NewSize)) != 0) error = errno;
#endif
  }
  if (error != 0)
    throw EStreamError(u"Cannot change the size of file \"" + FileName_ + u"\". " +
                       SystemErrorText(error));
  Seek(NewSize, soBeginning);
}

}  // namespace vx
