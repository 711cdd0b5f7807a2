#include "win/WinSafeLoad.h"

#include <delayimp.h>

#include <cstring>
#include <string>

namespace vx {

namespace {

// From the loader update of 2011 on; older headers and systems lack them.
constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

std::wstring SystemPath(const wchar_t* Name) {
  wchar_t dir[MAX_PATH];
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::wstring(dir, n) + L"\\" + Name;
}

bool IsSideBySide(const wchar_t* Name) {
  return lstrcmpiW(Name, L"comctl32.dll") == 0 || lstrcmpiW(Name, L"comctl32") == 0;
}

// Every delayed import is loaded here instead of by the helper's own LoadLibraryA, which
// would search beside the executable on systems without the system-only search.
FARPROC WINAPI DelayLoadNotify(unsigned Notify, PDelayLoadInfo Info) {
  if (Notify != dliNotePreLoadLibrary || Info == nullptr || Info->szDll == nullptr) return nullptr;
  // The names are the ASCII names the import libraries were made with.
  std::wstring name;
  for (const char* c = Info->szDll; *c != '\0'; ++c)
    name += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  if (HMODULE module = LoadSystemLibrary(name.c_str())) return reinterpret_cast<FARPROC>(module);
  // Returning nothing would let the helper search for the name itself: stop here, the way
  // the helper reports a DLL it cannot load.
  ULONG_PTR args[1] = {reinterpret_cast<ULONG_PTR>(Info)};
  RaiseException(VcppException(ERROR_SEVERITY_ERROR, ERROR_MOD_NOT_FOUND), 0, 1, args);
  return nullptr;
}

// A function of kernel32 that older systems lack, or nullptr.
template <class T>
T Kernel32Function(const char* Name) {
  // kernel32 is always loaded and always the system's own.
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  const FARPROC proc = kernel ? GetProcAddress(kernel, Name) : nullptr;
  T function = nullptr;
  static_assert(sizeof function == sizeof proc);
  std::memcpy(&function, &proc, sizeof proc);
  return function;
}

}  // namespace

bool RestrictDllSearch() {
  __pfnDliNotifyHook2 = DelayLoadNotify;
  // From the loader update of 2011 on.
  if (auto setDefault = Kernel32Function<BOOL(WINAPI*)(DWORD)>("SetDefaultDllDirectories"))
    if (setDefault(kSearchSystem32)) return true;
  // Without it, at least the current directory leaves the search (from Windows XP SP1 on).
  if (auto setDirectory = Kernel32Function<BOOL(WINAPI*)(LPCWSTR)>("SetDllDirectoryW"))
    setDirectory(L"");
  return false;
}

HMODULE LoadSystemLibrary(const wchar_t* Name) {
  HMODULE module = LoadLibraryExW(Name, nullptr, kSearchSystem32);
  if (module != nullptr || GetLastError() != ERROR_INVALID_PARAMETER) return module;
  // A system without the flag refuses it. Common controls 6 is a side-by-side assembly that
  // the executable's manifest redirects by name; everything else is named by its full path.
  if (IsSideBySide(Name)) return LoadLibraryW(Name);
  const std::wstring path = SystemPath(Name);
  return path.empty() ? nullptr
                      : LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace vx
