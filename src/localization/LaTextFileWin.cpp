#include <windows.h>

#include "localization/LaTextFilePlatform.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/SysUtils.h"
#include "win/WinError.h"
#include "win/WinHandle.h"
#include "win/WinString.h"

namespace vx::textfile {

namespace {

class TWinFileStream : public TCommitStream {
 public:
  explicit TWinFileStream(THandle handle) : Handle_(std::move(handle)) {}

  int64_t Read(void* Buffer, int64_t Count) override {
    int64_t total = 0;
    while (total < Count) {
      const DWORD chunk = static_cast<DWORD>(std::min<int64_t>(Count - total, 1 << 30));
      DWORD read = 0;
      if (!ReadFile(Handle_.Get(), static_cast<char*>(Buffer) + total, chunk, &read, nullptr) ||
          read == 0)
        break;
      total += read;
    }
    return total;
  }
  int64_t Write(const void* Buffer, int64_t Count) override {
    int64_t total = 0;
    while (total < Count) {
      const DWORD chunk = static_cast<DWORD>(std::min<int64_t>(Count - total, 1 << 30));
      DWORD written = 0;
      if (!WriteFile(Handle_.Get(), static_cast<const char*>(Buffer) + total, chunk, &written,
                     nullptr) ||
          written == 0)
        break;
      total += written;
    }
    return total;
  }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    LARGE_INTEGER distance, result;
    distance.QuadPart = Offset;
    const DWORD method = Origin == soBeginning ? FILE_BEGIN
                         : Origin == soCurrent ? FILE_CURRENT
                                               : FILE_END;
    if (!SetFilePointerEx(Handle_.Get(), distance, &result, method)) return -1;
    return result.QuadPart;
  }
  void SetSize(int64_t NewSize) override {
    const int64_t position = Position();
    SetPosition(NewSize);
    if (!SetEndOfFile(Handle_.Get())) throw EStreamError(SystemErrorMessage(GetLastError()));
    if (position < NewSize) SetPosition(position);
  }
  void Commit() override {
    if (!FlushFileBuffers(Handle_.Get())) throw EWriteError(SystemErrorMessage(GetLastError()));
    // Closing is the last chance for the system to report a failed write: check it.
    if (!CloseHandle(Handle_.Release())) throw EWriteError(SystemErrorMessage(GetLastError()));
  }

 private:
  THandle Handle_;
};

}  // namespace

std::unique_ptr<TStream> OpenShared(const std::u16string& FileName) {
  THandle handle(CreateFileW(
      AsWide(FileName), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle.IsValid()) {
    throw EFOpenError(
        Format(u"Cannot open file \"%s\". %s", {FileName, SystemErrorMessage(GetLastError())}));
  }
  return std::make_unique<TWinFileStream>(std::move(handle));
}

std::unique_ptr<TCommitStream> CreateTempFile(const std::u16string& Directory,
                                              const std::u16string& Prefix,
                                              std::u16string& FileName) {
  std::u16string dir = Directory;
  if (dir.empty()) {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    if (n == 0 || n > MAX_PATH) throw EFCreateError(SystemErrorMessage(GetLastError()));
    dir = FromWide(buffer, n);
  }
  wchar_t name[MAX_PATH];
  if (GetTempFileNameW(AsWide(dir), AsWide(Prefix), 0, name) == 0) {
    throw EFCreateError(Format(u"Cannot create a temporary file in \"%s\". %s",
                               {dir, SystemErrorMessage(GetLastError())}));
  }
  FileName = FromWide(name);
  THandle handle(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                             TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.IsValid()) {
    const DWORD error = GetLastError();
    DeleteFileW(name);
    throw EFCreateError(
        Format(u"Cannot create file \"%s\". %s", {FileName, SystemErrorMessage(error)}));
  }
  return std::make_unique<TWinFileStream>(std::move(handle));
}

bool ReplaceFileAtomically(const std::u16string& Source, const std::u16string& Target,
                           unsigned long& Error) {
  if (MoveFileExW(AsWide(Source), AsWide(Target),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  Error = GetLastError();
  // A reader that opened the target without FILE_SHARE_DELETE (Wine refuses the rename
  // over any open file) blocks the rename: ReplaceFileW swaps the files as one operation too.
  if (Error != ERROR_SHARING_VIOLATION && Error != ERROR_ACCESS_DENIED) return false;
  // Never a directory in the target's place (Wine's ReplaceFileW would take it away).
  const DWORD attributes = GetFileAttributesW(AsWide(Target));
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  if (ReplaceFileW(AsWide(Target), AsWide(Source), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                   nullptr, nullptr))
    return true;
  Error = GetLastError();
  return false;
}

void DeleteFileQuietly(const std::u16string& FileName) {
  DeleteFileW(AsWide(FileName));
}

std::u16string DirectoryOf(const std::u16string& FileName) {
  const size_t slash = FileName.find_last_of(u"\\/:");
  if (slash == std::u16string::npos) return u"";
  // Keep the separator of a root ("C:\") so it still names the root.
  if (slash == 2 && FileName[1] == u':') return FileName.substr(0, 3);
  return FileName.substr(0, FileName[slash] == u':' ? slash + 1 : slash);
}

}  // namespace vx::textfile
