// The shared utilities' system side for the native build. File-system operations take POSIX
// paths; what only Windows has raises "not implemented".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

#include "localization/LaUtils.h"
#include "localization/LaUtilsPlatform.h"
#include "res/LaStrings.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"

namespace vx {

namespace fs = std::filesystem;

namespace {

fs::path NativePath(std::u16string_view Path) {
  return fs::path(ToUtf8(Path));
}

[[noreturn]] void NotOnThisSystem(const char16_t* What) {
  throw Exception(std::u16string(What) + u": not implemented in the native build");
}

}  // namespace

namespace detail {

bool SystemRelativePath(std::u16string_view Path, std::u16string_view BaseDir,
                        std::u16string& Result) {
  return ComputeRelativePath(Path, BaseDir, Result);
}

std::u16string SystemExpandPath(std::u16string_view FileName, std::u16string_view BaseDir) {
  return JoinAndCollapse(BaseDir, FileName);
}

}  // namespace detail

TWindowsVersion GetWindowsVersion() {
  return TWindowsVersion();
}

void ForceDirectoryPath(std::u16string_view Path) {
  if (Path.empty()) return;
  fs::path current;
  for (const fs::path& element : NativePath(Path)) {
    current /= element;
    if (element.empty() || element == current.root_path()) continue;
    std::error_code ec;
    if (fs::is_directory(current, ec)) continue;
    fs::create_directory(current, ec);
    if (ec && !fs::is_directory(current)) {
      throw EInOutError(
          Format(LoadResString(res::SCannotCreateDirectory), {FromUtf8(current.string())}),
          ec.value() ? ec.value() : EEXIST);
    }
  }
}

std::u16string CurrentDirectory() {
  std::error_code ec;
  const fs::path p = fs::current_path(ec);
  return ec ? std::u16string() : FromUtf8(p.string());
}

std::u16string RealPath(std::u16string_view Path) {
  if (Path.empty()) return {};
  // Owned by the caller of realpath; freed however this ends.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(ToUtf8(Path).c_str(), nullptr),
                                                   &std::free);
  return real ? FromUtf8(real.get()) : std::u16string();
}

bool ChangeDirectory(std::u16string_view Path) {
  return ::chdir(ToUtf8(Path).c_str()) == 0;
}

bool DirectoryExists(std::u16string_view Path) {
  std::error_code ec;
  return !Path.empty() && fs::is_directory(NativePath(Path), ec);
}

bool FileExists(std::u16string_view Path) {
  std::error_code ec;
  return !Path.empty() && fs::is_regular_file(NativePath(Path), ec);
}

std::u16string TempFileName(std::u16string_view Prefix, std::u16string_view Extension) {
  const char* tmp = std::getenv("TMPDIR");
  std::string name = (tmp && *tmp) ? tmp : "/tmp";
  name += '/';
  name += ToUtf8(Prefix.substr(0, 3));
  name += "XXXXXX.tmp";
  const int fd = ::mkstemps(name.data(), 4);
  if (fd < 0) return std::u16string();
  ::close(fd);
  std::u16string result = FromUtf8(name);
  if (!Extension.empty()) {
    ::unlink(name.c_str());
    result = RemoveExtension(result) + DotExtension(Extension);
  }
  return result;
}

bool CopyFileTo(std::u16string_view Source, std::u16string_view Target, bool CreateFolders) {
  const fs::path target = NativePath(Target);
  if (CreateFolders && target.has_parent_path()) {
    try {
      ForceDirectoryPath(FromUtf8(target.parent_path().string()));
    } catch (const EInOutError&) {
      return false;
    }
  }
  std::error_code ec;
  fs::copy_file(NativePath(Source), target, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

bool IsReadOnlyFile(std::u16string_view FileName) {
  struct stat st {};
  if (::stat(ToUtf8(FileName).c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

namespace {

TDateTime LocalDateTime(time_t Seconds, long Nanoseconds) {
  std::tm local{};
  if (!::localtime_r(&Seconds, &local)) return 0;
  return ComposeDateTime(
      EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
      EncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                 static_cast<int>(Nanoseconds / 1000000)));
}

}  // namespace

TDateTime FileDateTime(std::u16string_view FileName) {
  struct stat st {};
  if (::stat(ToUtf8(FileName).c_str(), &st) != 0) return 0;
  return LocalDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

TDateTime FileTimeToDateTime(int64_t UtcTicks) {
  constexpr int64_t kTicksPerSecond = 10000000;
  constexpr int64_t kUnixEpochSeconds = 11644473600;
  int64_t seconds = UtcTicks / kTicksPerSecond;
  int64_t rest = UtcTicks % kTicksPerSecond;
  if (rest < 0) {
    rest += kTicksPerSecond;
    --seconds;
  }
  return LocalDateTime(static_cast<time_t>(seconds - kUnixEpochSeconds),
                       static_cast<long>(rest * 100));
}

std::u16string SpecialFolder(TSpecialFolder) {
  NotOnThisSystem(u"SpecialFolder");
}

// No drive letters here: nothing is a removable or network drive.
TDriveKind DriveKind(std::u16string_view) {
  return dkOther;
}

bool ShellOpen(std::u16string_view, std::u16string_view, int) {
  NotOnThisSystem(u"ShellOpen");
}

uint32_t RunProgram(std::u16string_view, std::u16string_view, std::u16string_view, uint32_t,
                    std::u16string*) {
  NotOnThisSystem(u"RunProgram");
}

void GetProcessNames(TStringList&) {
  NotOnThisSystem(u"GetProcessNames");
}

bool ResourceExists(void*, std::u16string_view, std::u16string_view, uint16_t) {
  NotOnThisSystem(u"ResourceExists");
}

bool GetFileVersion(std::u16string_view, std::array<uint16_t, 4>&) {
  NotOnThisSystem(u"GetFileVersion");
}

TModalResult MessageBox(std::u16string_view, TMsgDlgType, TMsgDlgButtons) {
  NotOnThisSystem(u"MessageBox");
}

}  // namespace vx
