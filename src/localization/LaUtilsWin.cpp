// The shared utilities' system side for Windows.
#include <windows.h>
// After <windows.h>, whose types it uses.
#include <shlobj.h>

#include "localization/LaUtils.h"
#include "localization/LaUtilsPlatform.h"
#include "res/LaStrings.h"
#include "rtl/ResString.h"
#include "win/WinHandle.h"
#include "win/WinProcess.h"
#include "win/WinShell.h"
#include "win/WinString.h"

namespace vx {

namespace {

// Index just past the directory part of a Windows path.
size_t NameStart(std::u16string_view Path) {
  const size_t p = Path.find_last_of(u"\\:");
  return p == std::u16string_view::npos ? 0 : p + 1;
}

DWORD Attributes(std::u16string_view Path) {
  if (Path.empty()) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributesW(AsWide(std::u16string(Path)));
}

// The base as the system's relative-path call wants it: Wine answers "\name" instead of
// ".\name" for a base that ends with a backslash, so only a root keeps its backslash.
std::u16string RelativeBase(std::u16string_view Base) {
  const std::u16string withSlash = IncludeBackslash(Base);
  return IsRootPath(withSlash) ? withSlash : ExcludeBackslash(Base);
}

}  // namespace

namespace detail {

bool SystemRelativePath(std::u16string_view Path, std::u16string_view BaseDir,
                        std::u16string& Result) {
  const std::u16string from = RelativeBase(BaseDir);
  const std::u16string to(Path);
  if (from.size() >= MAX_PATH || to.size() >= MAX_PATH)
    return ComputeRelativePath(to, from, Result);
  return ShellRelativePath(from, to, Result);
}

std::u16string SystemExpandPath(std::u16string_view FileName, std::u16string_view BaseDir) {
  const std::u16string joined = IncludeBackslash(BaseDir) + std::u16string(FileName);
  const DWORD size = GetFullPathNameW(AsWide(joined), 0, nullptr, nullptr);
  if (size == 0) return joined;
  std::u16string r(size, u'\0');
  const DWORD length = GetFullPathNameW(AsWide(joined), size, AsWide(r.data()), nullptr);
  if (length == 0 || length >= size) return joined;
  r.resize(length);
  return r;
}

}  // namespace detail

TWindowsVersion GetWindowsVersion() {
  OSVERSIONINFOEXW vi{};
  vi.dwOSVersionInfoSize = sizeof(vi);
  if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&vi))) return TWindowsVersion();
  TOsVersionInfo info;
  info.PlatformId = vi.dwPlatformId;
  info.Major = vi.dwMajorVersion;
  info.Minor = vi.dwMinorVersion;
  info.Build = vi.dwBuildNumber;
  info.ServicePack = FromWide(vi.szCSDVersion);
  info.ServicePackMajor = vi.wServicePackMajor;
  info.ServicePackMinor = vi.wServicePackMinor;
  info.SuiteMask = vi.wSuiteMask;
  info.ProductType = vi.wProductType;
  info.SystemMetric98 = GetSystemMetrics(98);
  return WindowsVersionOf(info);
}

void ForceDirectoryPath(std::u16string_view Path) {
  for (const std::u16string& dir : DirectoryChain(Path)) {
    if (DirectoryExists(dir)) continue;
    if (CreateDirectoryW(AsWide(dir), nullptr)) continue;
    const DWORD error = GetLastError();
    // Someone else may have made it in the meantime.
    if (DirectoryExists(dir)) continue;
    throw EInOutError(Format(LoadResString(res::SCannotCreateDirectory), {dir}),
                      static_cast<int>(error));
  }
}

std::u16string CurrentDirectory() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::u16string r(size, u'\0');
  const DWORD length = GetCurrentDirectoryW(size, AsWide(r.data()));
  if (length == 0 || length >= size) return {};
  r.resize(length);
  return r;
}

namespace {

using TGetFinalPathNameByHandleW = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);

// Vista's call, looked up at run time: kernel32 of Windows 2000 and XP lacks it.
TGetFinalPathNameByHandleW FinalPathCall() {
  static const TGetFinalPathNameByHandleW call = [] {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    // GetProcAddress hands out every export under one generic type.
    return kernel == nullptr ? nullptr
                             : reinterpret_cast<TGetFinalPathNameByHandleW>(reinterpret_cast<void*>(
                                   GetProcAddress(kernel, "GetFinalPathNameByHandleW")));
  }();
  return call;
}

// Without the final-path call: the full, long form of the path, and none at all for a
// reparse point (a link or junction, whose target that form would not show).
std::u16string FullLongPath(const std::u16string& Path) {
  const DWORD a = GetFileAttributesW(AsWide(Path));
  if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return {};
  std::u16string full(MAX_PATH, u'\0');
  DWORD n =
      GetFullPathNameW(AsWide(Path), static_cast<DWORD>(full.size()), AsWide(full.data()), nullptr);
  if (n >= full.size()) {
    full.resize(n);
    n = GetFullPathNameW(AsWide(Path), n, AsWide(full.data()), nullptr);
  }
  if (n == 0 || n >= full.size()) return {};
  full.resize(n);
  std::u16string longer(MAX_PATH, u'\0');
  n = GetLongPathNameW(AsWide(full), AsWide(longer.data()), static_cast<DWORD>(longer.size()));
  if (n >= longer.size()) {
    longer.resize(n);
    n = GetLongPathNameW(AsWide(full), AsWide(longer.data()), n);
  }
  if (n == 0 || n >= longer.size()) return {};
  longer.resize(n);
  return longer;
}

}  // namespace

std::u16string RealPath(std::u16string_view Path) {
  if (Path.empty()) return {};
  const std::u16string path(Path);
  const TGetFinalPathNameByHandleW finalPath = FinalPathCall();
  if (finalPath == nullptr) return FullLongPath(path);
  // No access asked: only the name is wanted. Backup semantics open folders too.
  THandle file(CreateFileW(AsWide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return {};
  std::u16string result(MAX_PATH, u'\0');
  DWORD n = finalPath(file.Get(), AsWide(result.data()), static_cast<DWORD>(result.size()), 0);
  if (n >= result.size()) {
    result.resize(n);
    n = finalPath(file.Get(), AsWide(result.data()), n, 0);
  }
  if (n == 0 || n >= result.size()) return {};
  result.resize(n);
  return result;
}

bool ChangeDirectory(std::u16string_view Path) {
  return SetCurrentDirectoryW(AsWide(std::u16string(Path))) != FALSE;
}

bool DirectoryExists(std::u16string_view Path) {
  const DWORD a = Attributes(Path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(std::u16string_view Path) {
  const DWORD a = Attributes(Path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::u16string TempFileName(std::u16string_view Prefix, std::u16string_view Extension) {
  wchar_t dir[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, dir);
  if (length == 0 || length > MAX_PATH) return {};
  const std::u16string prefix(Prefix.substr(0, 3));
  wchar_t name[MAX_PATH] = {};
  if (GetTempFileNameW(dir, AsWide(prefix), 0, name) == 0) return {};
  std::u16string result = FromWide(name);
  if (!Extension.empty()) {
    DeleteFileW(name);
    result = RemoveExtension(result) + DotExtension(Extension);
  }
  return result;
}

bool CopyFileTo(std::u16string_view Source, std::u16string_view Target, bool CreateFolders) {
  if (CreateFolders) {
    try {
      ForceDirectoryPath(Target.substr(0, NameStart(Target)));
    } catch (const EInOutError&) {
      return false;
    }
  }
  return CopyFileW(AsWide(std::u16string(Source)), AsWide(std::u16string(Target)), FALSE) != FALSE;
}

bool IsReadOnlyFile(std::u16string_view FileName) {
  const DWORD a = Attributes(FileName);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) != 0;
}

TDateTime FileDateTime(std::u16string_view FileName) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (FileName.empty() ||
      !GetFileAttributesExW(AsWide(std::u16string(FileName)), GetFileExInfoStandard, &data))
    return 0;
  return FileTimeToDateTime(
      static_cast<int64_t>((static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                           data.ftLastWriteTime.dwLowDateTime));
}

TDateTime FileTimeToDateTime(int64_t UtcTicks) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(UtcTicks) & 0xFFFFFFFF);
  time.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(UtcTicks) >> 32);
  // The local time the clock showed at that moment: with the daylight-saving rule of the
  // file's date, not of today's, so the same file gives the same time all year round (the
  // uninstall log compares such times months later).
  SYSTEMTIME utc{};
  SYSTEMTIME st{};
  if (!FileTimeToSystemTime(&time, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &st))
    return 0;
  return ComposeDateTime(EncodeDate(st.wYear, st.wMonth, st.wDay),
                         EncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds));
}

std::u16string SpecialFolder(TSpecialFolder Kind) {
  switch (Kind) {
    case sfPrograms:
      return ShellFolderPath(CSIDL_PROGRAMS);
    case sfDesktop:
      return ShellFolderPath(CSIDL_DESKTOP);
    case sfPersonal:
      return ShellFolderPath(CSIDL_PERSONAL);
  }
  return {};
}

TDriveKind DriveKind(std::u16string_view Path) {
  if (Path.size() < 2) return dkOther;
  const std::u16string root = IncludeBackslash(Path.substr(0, 2));
  return DriveKindOfType(GetDriveTypeW(AsWide(root)));
}

bool ShellOpen(std::u16string_view Document, std::u16string_view Verb, int ShowCommand) {
  return ShellExecuteDocument(std::u16string(Document), std::u16string(Verb), ShowCommand);
}

uint32_t RunProgram(std::u16string_view Program, std::u16string_view Parameters,
                    std::u16string_view Directory, uint32_t Flags, std::u16string* Output) {
  TChildProcessOptions options;
  if (Flags & rpApplicationName) {
    options.ApplicationName = Program;
    options.CommandLine = Parameters;
  } else {
    options.CommandLine = u"\"" + std::u16string(Program) + u"\"";
    if (!Parameters.empty()) options.CommandLine += u" " + std::u16string(Parameters);
  }
  options.Directory = Directory;
  options.Wait = (Flags & rpWait) != 0;
  options.Hidden = (Flags & rpHidden) != 0;
  options.Detached = (Flags & rpDetached) != 0;
  std::string bytes;
  const uint32_t result = RunChildProcess(options, Output ? &bytes : nullptr);
  if (Output) {
    // Console programs write in the OEM code page.
    Output->clear();
    if (!bytes.empty()) {
      const int length = MultiByteToWideChar(CP_OEMCP, 0, bytes.data(),
                                             static_cast<int>(bytes.size()), nullptr, 0);
      if (length > 0) {
        Output->resize(static_cast<size_t>(length));
        MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), static_cast<int>(bytes.size()),
                            AsWide(Output->data()), length);
      }
    }
  }
  return result;
}

void GetProcessNames(TStringList& Names) {
  std::vector<std::u16string> names;
  RunningProcessNames(names);
  Names.Clear();
  for (std::u16string& name : names) Names.Add(std::move(name));
}

bool ResourceExists(void* Module, std::u16string_view Type, std::u16string_view Name,
                    uint16_t Language) {
  const std::u16string type(Type), name(Name);
  return FindResourceExW(static_cast<HMODULE>(Module), AsWide(type), AsWide(name), Language) !=
         nullptr;
}

bool GetFileVersion(std::u16string_view FileName, std::array<uint16_t, 4>& Version) {
  Version = {0, 0, 0, 0};
  // As a data file: nothing of the program runs, and no DLL it imports is loaded.
  TModuleHandle module(
      LoadLibraryExW(AsWide(std::u16string(FileName)), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!module) return false;
  HRSRC info = FindResourceW(module.Get(), MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
  if (!info) return false;
  HGLOBAL loaded = LoadResource(module.Get(), info);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return false;
  return ParseFileVersion(
      std::span<const uint8_t>(static_cast<const uint8_t*>(data), SizeofResource(module.Get(), info)),
      Version);
}

TModalResult MessageBox(std::u16string_view Text, TMsgDlgType Kind, TMsgDlgButtons Buttons) {
  UINT style = 0;
  if (Buttons == TMsgDlgButtons{mbOK})
    style = MB_OK;
  else if (Buttons == TMsgDlgButtons{mbOK, mbCancel})
    style = MB_OKCANCEL;
  else if (Buttons == TMsgDlgButtons{mbYes, mbNo})
    style = MB_YESNO;
  else if (Buttons == TMsgDlgButtons{mbYes, mbNo, mbCancel})
    style = MB_YESNOCANCEL;
  else if (Buttons == TMsgDlgButtons{mbRetry, mbCancel})
    style = MB_RETRYCANCEL;
  else if (Buttons == TMsgDlgButtons{mbAbort, mbRetry, mbIgnore})
    style = MB_ABORTRETRYIGNORE;
  else
    throw EInvalidOperation(u"MessageBox: unsupported combination of buttons");

  std::u16string caption;
  switch (Kind) {
    case mtWarning:
      style |= MB_ICONWARNING;
      caption = LoadResString(res::SMsgDlgWarning);
      break;
    case mtError:
      style |= MB_ICONERROR;
      caption = LoadResString(res::SMsgDlgError);
      break;
    case mtInformation:
      style |= MB_ICONINFORMATION;
      caption = LoadResString(res::SMsgDlgInformation);
      break;
    case mtConfirmation:
      style |= MB_ICONQUESTION;
      caption = LoadResString(res::SMsgDlgConfirm);
      break;
    case mtCustom: {
      // No kind to name: the program's own name is the caption.
      wchar_t path[MAX_PATH + 1] = {};
      const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
      caption = FileTitle(FromWide(path, n <= MAX_PATH ? n : 0));
      break;
    }
  }
  const std::u16string text(Text);
  return static_cast<TModalResult>(
      MessageBoxW(GetActiveWindow(), AsWide(text), AsWide(caption), style | MB_TASKMODAL));
}

}  // namespace vx
