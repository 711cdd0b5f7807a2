// The file-system backend of the native build.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "zip/ZipFileSystem.h"

namespace vx::zipfs {

namespace {

constexpr int64_t kUnixEpochSeconds = 11644473600;
constexpr int64_t kTicksPerSecond = 10000000;

[[noreturn]] void Fail(int id, const std::u16string& path, int error) {
  throw EInOutError(Format(LoadResString(id), {path, FromUtf8(std::strerror(error))}), error);
}

std::string Native(const std::u16string& path) {
  return ToUtf8(path);
}

// Reading the umask means setting it: meanwhile it is a strict one, so a file another
// thread makes in that moment is too private rather than too open.
mode_t ProcessUmask() {
  const mode_t mask = umask(0077);
  umask(mask);
  return mask;
}

}  // namespace

TFileInfo GetFileInfo(const std::u16string& Path) {
  TFileInfo info;
  struct stat st;
  if (stat(Native(Path).c_str(), &st) != 0) return info;
  info.Exists = true;
  info.IsDirectory = S_ISDIR(st.st_mode);
  info.ReadOnly = (st.st_mode & S_IWUSR) == 0;
  info.ModTime = (static_cast<int64_t>(st.st_mtim.tv_sec) + kUnixEpochSeconds) * kTicksPerSecond +
                 st.st_mtim.tv_nsec / 100;
  return info;
}

bool ForceDirectories(const std::u16string& Path) {
  if (Path.empty()) return false;
  std::u16string trimmed = Path;
  while (trimmed.size() > 1 && trimmed.back() == u'/') trimmed.pop_back();
  if (GetFileInfo(trimmed).IsDirectory) return false;
  const size_t slash = trimmed.find_last_of(u'/');
  if (slash != std::u16string::npos && slash > 0) ForceDirectories(trimmed.substr(0, slash));
  if (mkdir(Native(trimmed).c_str(), 0777) == 0) return true;
  if (errno != EEXIST) Fail(res::SZipCannotCreateDir, trimmed, errno);
  // Made by someone else meanwhile, or a file of that name.
  if (!GetFileInfo(trimmed).IsDirectory) Fail(res::SZipCannotCreateDir, trimmed, ENOTDIR);
  return false;
}

int64_t DosDateTimeToUtc(uint16_t Date, uint16_t Time) {
  std::tm tm{};
  tm.tm_year = 80 + (Date >> 9);
  tm.tm_mon = ((Date >> 5) & 0x0F) - 1;
  tm.tm_mday = Date & 0x1F;
  tm.tm_hour = Time >> 11;
  tm.tm_min = (Time >> 5) & 0x3F;
  tm.tm_sec = (Time & 0x1F) * 2;
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 ||
      tm.tm_sec > 59) {
    tm = std::tm{};
    tm.tm_year = 80;
    tm.tm_mday = 1;
  }
  tm.tm_isdst = -1;
  const time_t t = std::mktime(&tm);
  return (static_cast<int64_t>(t) + kUnixEpochSeconds) * kTicksPerSecond;
}

TPendingFile::TPendingFile(const std::u16string& Target, bool InPlace) : Target_(Target) {
  if (InPlace) {
    // Exclusively: a link at that name counts as something there, never followed.
    Fd_ = open(Native(Target_).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (Fd_ >= 0) return;
    if (errno != EEXIST) Fail(res::SZipCannotWrite, Target_, errno);
  }
  const size_t slash = Target.find_last_of(u'/');
  const std::u16string dir = slash == std::u16string::npos ? u"" : Target.substr(0, slash + 1);
  static unsigned counter = 0;
  for (int attempt = 0;; ++attempt) {
    Temp_ = dir + u".vxzip-" + IntToStr(getpid()) + u"-" + UIntToStr(++counter) + u".tmp";
    Fd_ = open(Native(Temp_).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd_ >= 0) return;
    if (errno != EEXIST || attempt == 100) Fail(res::SZipCannotWrite, Target_, errno);
  }
}

TPendingFile::~TPendingFile() {
  Discard();
}

void TPendingFile::Discard() noexcept {
  if (Fd_ >= 0) {
    close(Fd_);
    Fd_ = -1;
    unlink(Native(Written()).c_str());
  }
}

void TPendingFile::Write(const uint8_t* Data, size_t Length) {
  while (Length > 0) {
    const ssize_t n = write(Fd_, Data, Length);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(res::SZipCannotWrite, Target_, errno);
    }
    Data += n;
    Length -= static_cast<size_t>(n);
  }
}

int64_t TPendingFile::Commit(int64_t ModTime, uint16_t VersionMadeBy, uint32_t ExternalAttributes) {
  const int64_t unixTicks = ModTime - kUnixEpochSeconds * kTicksPerSecond;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(unixTicks / kTicksPerSecond);
  times[1].tv_nsec = static_cast<long>(unixTicks % kTicksPerSecond) * 100;
  if (times[1].tv_nsec < 0) {
    times[1].tv_nsec += 1000000000;
    times[1].tv_sec -= 1;
  }
  if (futimens(Fd_, times) != 0) Fail(res::SZipCannotWrite, Target_, errno);
  // Permissions: a Unix mode when the archive was made on Unix, else the DOS read-only bit.
  struct stat st;
  if (fstat(Fd_, &st) != 0) Fail(res::SZipCannotWrite, Target_, errno);
  mode_t mode = st.st_mode & 0777;  // what the umask left of 0666
  const unsigned host = VersionMadeBy >> 8;
  const mode_t unixMode = static_cast<mode_t>(ExternalAttributes >> 16);
  if (host == 3 && unixMode != 0) {
    // Only a regular file's permission bits (or those of a mode without a type), masked like
    // any file this process makes; never set-id or sticky bits. What else a mode may
    // describe (a symbolic link, a device) is written as a plain file with the permissions
    // above.
    const mode_t type = unixMode & S_IFMT;
    if (type == S_IFREG || type == 0) mode = unixMode & 0777 & ~ProcessUmask();
  } else if ((ExternalAttributes & 0x01) != 0) {
    mode &= ~static_cast<mode_t>(0222);
  }
  if (fchmod(Fd_, mode) != 0) Fail(res::SZipCannotWrite, Target_, errno);
  // What the file system keeps: the time the uninstall log records.
  int64_t written = ModTime;
  if (fstat(Fd_, &st) == 0)
    written = (static_cast<int64_t>(st.st_mtim.tv_sec) + kUnixEpochSeconds) * kTicksPerSecond +
              st.st_mtim.tv_nsec / 100;
  const int fd = Fd_;
  Fd_ = -1;
  if (close(fd) != 0) {
    const int error = errno;
    unlink(Native(Written()).c_str());
    Fail(res::SZipCannotWrite, Target_, error);
  }
  if (!InPlace() && rename(Native(Temp_).c_str(), Native(Target_).c_str()) != 0) {
    const int error = errno;
    unlink(Native(Temp_).c_str());
    Fail(res::SZipCannotReplace, Target_, error);
  }
  return written;
}

}  // namespace vx::zipfs
