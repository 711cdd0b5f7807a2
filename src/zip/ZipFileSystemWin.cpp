// The file-system backend of the Windows build. Files are written through the C runtime's
// descriptors, which own their handles; the Win32 calls here take paths or borrow a handle.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <climits>

#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "win/WinString.h"
#include "zip/ZipFileSystem.h"

namespace vx::zipfs {

namespace {

[[noreturn]] void Fail(int id, const std::u16string& path, DWORD error) {
  wchar_t* text = nullptr;
  std::u16string reason;
  if (FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr) != 0 &&
      text != nullptr) {
    reason = TrimRight(FromWide(text));
    LocalFree(text);
  } else {
    reason = u"error " + UIntToStr(error);
  }
  throw EInOutError(Format(LoadResString(id), {path, reason}), static_cast<int>(error));
}

int64_t ToTicks(const FILETIME& ft) {
  return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

FILETIME FromTicks(int64_t ticks) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) & 0xFFFFFFFF);
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
  return ft;
}

bool IsDelim(char16_t c) {
  return c == u'\\' || c == u'/';
}

// SetFileInformationByHandle and its FileBasicInfo class, from Windows Vista on: a file's
// time and attributes in one call on its open handle. Earlier systems set the attributes by
// name once the file is in place.
struct TFileBasicInfo {
  LARGE_INTEGER CreationTime;
  LARGE_INTEGER LastAccessTime;
  LARGE_INTEGER LastWriteTime;
  LARGE_INTEGER ChangeTime;
  DWORD FileAttributes;
};
constexpr int kFileBasicInfo = 0;
using TSetFileInformationByHandle = BOOL(WINAPI*)(HANDLE, int, void*, DWORD);

TSetFileInformationByHandle SetFileInformationByHandleFunc() {
  static const TSetFileInformationByHandle func = [] {
    // kernel32 is always loaded: only its export is looked up. GetProcAddress hands out
    // every export under one generic type.
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel ? reinterpret_cast<TSetFileInformationByHandle>(reinterpret_cast<void*>(
                        GetProcAddress(kernel, "SetFileInformationByHandle")))
                  : nullptr;
  }();
  return func;
}

// The attributes a file written from an entry gets.
DWORD FileAttributes(uint16_t VersionMadeBy, uint32_t ExternalAttributes) {
  DWORD attributes = ExternalAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                           FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  // Archives made on Unix may leave the DOS bits empty and say read-only in the mode.
  const uint32_t unixMode = ExternalAttributes >> 16;
  if ((VersionMadeBy >> 8) == 3 && unixMode != 0 && (unixMode & 0200) == 0)
    attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

}  // namespace

TFileInfo GetFileInfo(const std::u16string& Path) {
  TFileInfo info;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(AsWide(Path), GetFileExInfoStandard, &data)) return info;
  info.Exists = true;
  info.IsDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.ReadOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  info.ModTime = ToTicks(data.ftLastWriteTime);
  return info;
}

bool ForceDirectories(const std::u16string& Path) {
  if (Path.empty()) return false;
  std::u16string trimmed = Path;
  while (trimmed.size() > 1 && IsDelim(trimmed.back())) trimmed.pop_back();
  // A bare drive ("C:") or a root is there or not; it is never created.
  if (trimmed.size() <= 2 && trimmed.back() == u':') return false;
  if (GetFileInfo(trimmed).IsDirectory) return false;
  const size_t delim = trimmed.find_last_of(u"\\/");
  if (delim != std::u16string::npos && delim > 0) ForceDirectories(trimmed.substr(0, delim));
  if (CreateDirectoryW(AsWide(trimmed), nullptr)) return true;
  const DWORD error = GetLastError();
  if (error != ERROR_ALREADY_EXISTS) Fail(res::SZipCannotCreateDir, trimmed, error);
  // Made by someone else meanwhile, or a file of that name.
  if (!GetFileInfo(trimmed).IsDirectory) Fail(res::SZipCannotCreateDir, trimmed, ERROR_DIRECTORY);
  return false;
}

int64_t DosDateTimeToUtc(uint16_t Date, uint16_t Time) {
  FILETIME local;
  FILETIME utc;
  if (!DosDateTimeToFileTime(Date, Time, &local)) DosDateTimeToFileTime(0x21, 0, &local);
  if (!LocalFileTimeToFileTime(&local, &utc)) utc = local;
  return ToTicks(utc);
}

namespace {

// A new file at Path, opened exclusively for writing (and for reading its time back) as a
// descriptor that owns the handle; a link at that name is opened as itself, so it counts as
// something there. -1 with Error set when that fails.
int CreateExclusive(const std::u16string& Path, DWORD& Error) {
  const HANDLE handle =
      CreateFileW(AsWide(Path), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    Error = GetLastError();
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    DeleteFileW(AsWide(Path));
    Error = ERROR_TOO_MANY_OPEN_FILES;
  }
  return fd;
}

bool IsExisting(DWORD Error) {
  return Error == ERROR_FILE_EXISTS || Error == ERROR_ALREADY_EXISTS;
}

}  // namespace

TPendingFile::TPendingFile(const std::u16string& Target, bool InPlace) : Target_(Target) {
  DWORD error = 0;
  if (InPlace) {
    Fd_ = CreateExclusive(Target_, error);
    if (Fd_ >= 0) return;
    // Something is there already: the file is made beside it.
    if (!IsExisting(error)) Fail(res::SZipCannotWrite, Target_, error);
  }
  const size_t delim = Target.find_last_of(u"\\/");
  const std::u16string dir = delim == std::u16string::npos ? u"" : Target.substr(0, delim + 1);
  static unsigned counter = 0;
  for (int attempt = 0;; ++attempt) {
    Temp_ =
        dir + u"~vxzip-" + UIntToStr(GetCurrentProcessId()) + u"-" + UIntToStr(++counter) + u".tmp";
    Fd_ = CreateExclusive(Temp_, error);
    if (Fd_ >= 0) return;
    if (!IsExisting(error) || attempt == 100) Fail(res::SZipCannotWrite, Target_, error);
  }
}

TPendingFile::~TPendingFile() {
  Discard();
}

void TPendingFile::Discard() noexcept {
  if (Fd_ >= 0) {
    _close(Fd_);
    Fd_ = -1;
    DeleteFileW(AsWide(Written()));
  }
}

void TPendingFile::Write(const uint8_t* Data, size_t Length) {
  while (Length > 0) {
    const unsigned chunk = static_cast<unsigned>(std::min<size_t>(Length, INT_MAX / 2));
    const int n = _write(Fd_, Data, chunk);
    if (n <= 0) Fail(res::SZipCannotWrite, Target_, GetLastError());
    Data += n;
    Length -= static_cast<size_t>(n);
  }
}

int64_t TPendingFile::Commit(int64_t ModTime, uint16_t VersionMadeBy, uint32_t ExternalAttributes) {
  // Descriptor writes are unbuffered, so nothing written later moves the time again.
  const DWORD attributes = FileAttributes(VersionMadeBy, ExternalAttributes);
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(Fd_));
  const TSetFileInformationByHandle setInfo = SetFileInformationByHandleFunc();
  // Time and attributes from the open handle: no second open by name. A read-only mark
  // set there does not keep the temporary file from being renamed.
  bool attributesSet = false;
  if (setInfo) {
    TFileBasicInfo info{};
    info.LastWriteTime.QuadPart = ModTime;
    info.FileAttributes = attributes;
    attributesSet = setInfo(handle, kFileBasicInfo, &info, sizeof info) != FALSE;
  }
  if (!attributesSet) {
    const FILETIME ft = FromTicks(ModTime);
    if (!SetFileTime(handle, nullptr, nullptr, &ft))
      Fail(res::SZipCannotWrite, Target_, GetLastError());
  }
  // What the file system keeps (a FAT volume has two-second steps): the time the uninstall
  // log records, read back before the handle goes.
  FILETIME stored;
  const int64_t written =
      GetFileTime(handle, nullptr, nullptr, &stored) ? ToTicks(stored) : ModTime;
  const int fd = Fd_;
  Fd_ = -1;
  const auto removeWritten = [this] {
    SetFileAttributesW(AsWide(Written()), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(AsWide(Written()));
  };
  if (_close(fd) != 0) {
    const DWORD error = GetLastError();
    removeWritten();
    Fail(res::SZipCannotWrite, Target_, error);
  }
  if (!InPlace() && !MoveFileExW(AsWide(Temp_), AsWide(Target_), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD error = GetLastError();
    removeWritten();
    Fail(res::SZipCannotReplace, Target_, error);
  }
  if (!attributesSet && !SetFileAttributesW(AsWide(Target_), attributes))
    Fail(res::SZipCannotWrite, Target_, GetLastError());
  return written;
}

}  // namespace vx::zipfs
