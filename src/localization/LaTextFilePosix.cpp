// The native build: file names are POSIX paths in UTF-8.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "localization/LaTextFilePlatform.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/SysUtils.h"

namespace vx::textfile {

namespace {

std::u16string ErrorText(int error) { return FromUtf8(std::strerror(error)); }

class TFdStream : public TCommitStream {
 public:
  explicit TFdStream(int fd) : Fd_(fd) {}
  ~TFdStream() override {
    if (Fd_ >= 0) close(Fd_);
  }
  TFdStream(const TFdStream&) = delete;
  TFdStream& operator=(const TFdStream&) = delete;

  int64_t Read(void* Buffer, int64_t Count) override {
    int64_t total = 0;
    while (total < Count) {
      const ssize_t n = read(Fd_, static_cast<char*>(Buffer) + total,
                             static_cast<size_t>(std::min<int64_t>(Count - total, 1 << 30)));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      total += n;
    }
    return total;
  }
  int64_t Write(const void* Buffer, int64_t Count) override {
    int64_t total = 0;
    while (total < Count) {
      const ssize_t n = write(Fd_, static_cast<const char*>(Buffer) + total,
                              static_cast<size_t>(std::min<int64_t>(Count - total, 1 << 30)));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      total += n;
    }
    return total;
  }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    return lseek(Fd_, Offset, whence);
  }
  void SetSize(int64_t NewSize) override {
    if (ftruncate(Fd_, NewSize) != 0) throw EStreamError(ErrorText(errno));
  }
  void Commit() override {
    if (fsync(Fd_) != 0) throw EWriteError(ErrorText(errno));
    const int fd = Fd_;
    Fd_ = -1;
    // Closing is the last chance for the system to report a failed write: check it.
    if (close(fd) != 0) throw EWriteError(ErrorText(errno));
  }

 private:
  int Fd_;
};

}  // namespace

std::unique_ptr<TStream> OpenShared(const std::u16string& FileName) {
  const int fd = open(ToUtf8(FileName).c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))) {
    close(fd);
    throw EFOpenError(Format(u"Cannot open file \"%s\". %s", {FileName, ErrorText(EISDIR)}));
  }
  if (fd < 0) {
    throw EFOpenError(Format(u"Cannot open file \"%s\". %s", {FileName, ErrorText(errno)}));
  }
  return std::make_unique<TFdStream>(fd);
}

std::unique_ptr<TCommitStream> CreateTempFile(const std::u16string& Directory,
                                              const std::u16string& Prefix,
                                              std::u16string& FileName) {
  std::string dir = ToUtf8(Directory);
  if (dir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    dir = tmp && *tmp ? tmp : "/tmp";
  }
  std::string name = dir + "/" + ToUtf8(Prefix.substr(0, 3)) + "XXXXXX.tmp";
  const int fd = mkstemps(name.data(), 4);
  if (fd < 0) {
    throw EFCreateError(Format(u"Cannot create a temporary file in \"%s\". %s",
                               {FromUtf8(dir), ErrorText(errno)}));
  }
  FileName = FromUtf8(name);
  return std::make_unique<TFdStream>(fd);
}

bool ReplaceFileAtomically(const std::u16string& Source, const std::u16string& Target,
                 unsigned long& Error) {
  if (std::rename(ToUtf8(Source).c_str(), ToUtf8(Target).c_str()) == 0) return true;
  Error = static_cast<unsigned long>(errno);
  return false;
}

void DeleteFileQuietly(const std::u16string& FileName) { unlink(ToUtf8(FileName).c_str()); }

std::u16string DirectoryOf(const std::u16string& FileName) {
  const size_t slash = FileName.find_last_of(u'/');
  if (slash == std::u16string::npos) return u"";
  return slash == 0 ? u"/" : FileName.substr(0, slash);
}

}  // namespace vx::textfile
