// Real directory links for tests that show what happens when one is planted in the way.
#pragma once

#include <windows.h>

#include <string>

#include "rtl/SysUtils.h"
#include "win/WinHandle.h"
#include "win/WinString.h"

namespace vx::test {

inline bool IsReparsePoint(const std::u16string& Path) {
  const DWORD attributes = GetFileAttributesW(AsWide(Path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A symbolic link Link to the directory Target for the lifetime of the object; Made() is
// false when the system cannot make one. Windows makes it with CreateSymbolicLinkW (with the
// privilege or in developer mode). Wine accepts that call without making anything, but shows
// a Unix symbolic link in its drives as a reparse point: there the link is made, and removed
// again, by the Unix ln and rm, which Wine starts like any program. (Wine's RemoveDirectoryW
// of such a link removes the directory it points to.)
class TDirectoryLink {
 public:
  TDirectoryLink(std::u16string Link, const std::u16string& Target) : Link_(std::move(Link)) {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    // GetProcAddress hands out every export under one generic type.
    using TCreateLink = BOOLEAN(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
    auto createLink = reinterpret_cast<TCreateLink>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "CreateSymbolicLinkW")));
    constexpr DWORD kDirectory = 1, kUnprivileged = 2;
    if (createLink && createLink(AsWide(Link_), AsWide(Target), kDirectory | kUnprivileged) &&
        IsReparsePoint(Link_))
      return;
    using TUnixName = char*(CDECL*)(LPCWSTR);
    auto unixName = reinterpret_cast<TUnixName>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
    if (!unixName) return;
    auto unix = [&](const std::u16string& Path) {
      char* name = unixName(AsWide(Path));
      std::u16string result = name ? FromUtf8(name) : std::u16string();
      HeapFree(GetProcessHeap(), 0, name);
      return result;
    };
    UnixLink_ = unix(Link_);
    Run(u"Z:\\bin\\ln -s \"" + unix(Target) + u"\" \"" + UnixLink_ + u"\"");
    // Wine does not always see the Unix child's end at once: wait for its work instead.
    for (int i = 0; i < 50 && !IsReparsePoint(Link_); ++i) Sleep(100);
  }
  ~TDirectoryLink() {
    if (UnixLink_.empty()) {
      RemoveDirectoryW(AsWide(Link_));
      return;
    }
    Run(u"Z:\\bin\\rm -f \"" + UnixLink_ + u"\"");
    // As above: wait until the link is gone. A fixture that cleans up its folder right after
    // would otherwise still meet the link, and std::filesystem::remove_all, which takes
    // Wine's link for a directory, walks into it and never ends.
    for (int i = 0; i < 50 && IsReparsePoint(Link_); ++i) Sleep(100);
  }
  TDirectoryLink(const TDirectoryLink&) = delete;
  TDirectoryLink& operator=(const TDirectoryLink&) = delete;

  bool Made() const { return IsReparsePoint(Link_); }

 private:
  static void Run(std::u16string Command) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, AsWide(Command.data()), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
      return;
    THandle thread(process.hThread);
    THandle child(process.hProcess);
    WaitForSingleObject(child.Get(), 10000);
  }

  std::u16string Link_;
  std::u16string UnixLink_;
};

}  // namespace vx::test
