// The utilities that ask Windows, run against the real API (under Wine in the test runs).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "localization/LaUtils.h"
#include "rtl/SysUtils.h"
#include "win/WinHandle.h"
#include "win/WinShell.h"
#include "win/WinString.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

std::string U8(std::u16string_view s) {
  return ToUtf8(s);
}

std::u16string ModuleDir() {
  wchar_t path[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(path).parent_path().u16string();
}

std::u16string ChildPath() {
  return IncludeBackslash(ModuleDir()) + u"utils_child.exe";
}

class TempDir {
 public:
  TempDir() {
    Dir_ = fs::temp_directory_path() /
           ("vx-win-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(Dir_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(Dir_, ec);
  }
  std::u16string Path(const char16_t* name) const { return (Dir_ / name).u16string(); }
  std::u16string Str() const { return Dir_.u16string(); }

 private:
  fs::path Dir_;
};

bool WaitForFile(const std::u16string& path) {
  for (int i = 0; i < 200; ++i) {
    if (FileExists(path) && fs::file_size(fs::path(path)) > 0) return true;
    Sleep(50);
  }
  return false;
}

std::string ReadAll(const std::u16string& path) {
  std::ifstream in(fs::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// --- Version, folders, drives -------------------------------------------------------

TEST(WinUtils, RunningSystemIsWindows2000AndVistaOrLater) {
  const TWindowsVersion v = GetWindowsVersion();
  EXPECT_TRUE(v.NTFamily);
  EXPECT_GE(v.Major, 6u);
  EXPECT_TRUE(IsWindows2000OrLater());
  EXPECT_TRUE(IsVistaOrLater());
  EXPECT_EQ(GetWindowsClass(), v.Class);
}

TEST(WinUtils, SpecialFolders) {
  for (TSpecialFolder kind : {sfPrograms, sfDesktop, sfPersonal}) {
    const std::u16string path = SpecialFolder(kind);
    EXPECT_FALSE(IsRelativePath(path)) << int(kind) << " " << U8(path);
    EXPECT_TRUE(DirectoryExists(path)) << int(kind) << " " << U8(path);
  }
  EXPECT_NE(SpecialFolder(sfPrograms), SpecialFolder(sfDesktop));
  EXPECT_EQ(SpecialFolder(static_cast<TSpecialFolder>(9)), u"");
}

TEST(WinUtils, DriveKindOfFixedMissingAndUncPaths) {
  EXPECT_EQ(DriveKind(u"C:\\"), dkOther);
  EXPECT_EQ(DriveKind(u"c:\\windows\\system32"), dkOther);
  EXPECT_EQ(DriveKind(u"C:"), dkOther);
  // Wine maps no drive to Q: in a fresh prefix.
  EXPECT_EQ(DriveKind(u"Q:\\dir"), dkOther);
  EXPECT_EQ(DriveKind(u"\\\\server\\share"), dkOther);
  EXPECT_EQ(DriveKind(u""), dkOther);
  EXPECT_EQ(StripRemovableDrive(u"C:\\dir", u"C:\\setup"), u"C:\\dir");
}

// --- Relative paths: our computation against the system's -----------------------------

TEST(WinUtils, RelativePathAgreesWithTheSystem) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"C:\\a\\b\\c.txt", u"C:\\a\\b"},
      {u"C:\\a\\b\\c\\d.txt", u"C:\\a\\b"},
      {u"C:\\a\\c.txt", u"C:\\a\\b"},
      {u"C:\\x\\c.txt", u"C:\\a\\b"},
      {u"C:\\c.txt", u"C:\\a\\b"},
      {u"c:\\A\\B\\c.txt", u"C:\\a\\b"},
      {u"C:\\a\\bc\\d.txt", u"C:\\a\\b"},
      {u"C:\\a\\b\\d.txt", u"C:\\a\\bc"},
      {u"C:\\a\\b\\c\\", u"C:\\a\\b"},
      {u"C:\\a\\b\\..\\c.txt", u"C:\\a\\b"},
      {u"C:\\c.txt", u"C:\\"},
      {u"C:\\a\\c.txt", u"C:\\"},
      {u"C:\\", u"C:\\a"},
      {u"D:\\a\\b\\c.txt", u"C:\\a\\b"},
      {u"\\\\srv\\share\\b\\c.txt", u"\\\\srv\\share\\a"},
      {u"\\\\srv\\other\\c.txt", u"\\\\srv\\share\\a"},
      {u"\\\\srv2\\share\\a\\c.txt", u"\\\\srv\\share\\a"},
      {u"C:\\a\\c.txt", u"\\\\srv\\share\\a"},
      {u"a\\c.txt", u"a\\b"},
      {u"x\\c.txt", u"a\\b"},
      {u"\\a\\c.txt", u"\\a\\b"},
  };
  for (const auto& [path, base] : cases) {
    std::u16string ours, system;
    const bool oursOk = ComputeRelativePath(path, base, ours);
    const bool systemOk = ShellRelativePath(base, path, system);
    EXPECT_EQ(oursOk, systemOk) << U8(path) << " against " << U8(base);
    if (oursOk && systemOk) {
      EXPECT_EQ(U8(ours), U8(system)) << U8(path) << " against " << U8(base);
    }
  }
}

// --- Processes ------------------------------------------------------------------------

TEST(WinUtils, RunProgramWaitsAndCapturesBothPipes) {
  // More than the pipes hold: the child would hang if they were not drained.
  std::u16string output;
  EXPECT_EQ(
      RunProgram(ChildPath(), u"--out 5000 --err 3000 --exit 3", u"", rpWait | rpHidden, &output),
      3u);
  EXPECT_EQ(std::count(output.begin(), output.end(), u'o'), 5000);
  EXPECT_EQ(std::count(output.begin(), output.end(), u'e'), 3000);
  EXPECT_EQ(output.size(), 8000u);
}

TEST(WinUtils, RunProgramFlags) {
  struct Case {
    const char16_t* Parameters;
    uint32_t Flags;
    uint32_t Expected;
  };
  const Case cases[] = {
      {u"--exit 0", rpWait, 0},
      {u"--exit 42", rpWait | rpHidden, 42},
      {u"--out 10 --exit 4", rpWait | rpDetached, 4},
      // The parameters alone are the command line: the first is the child's own name.
      {u"child --exit 9", rpWait | rpApplicationName, 9},
      {u"--exit 9", rpWait | rpApplicationName, 0},
  };
  for (const Case& c : cases) {
    std::u16string output;
    EXPECT_EQ(RunProgram(ChildPath(), c.Parameters, u"", c.Flags, &output), c.Expected)
        << U8(c.Parameters) << " flags " << c.Flags;
  }
}

TEST(WinUtils, RunProgramStartsInTheDirectoryAndWithoutWaiting) {
  TempDir dir;
  const std::u16string record = dir.Path(u"cwd.txt");
  EXPECT_EQ(RunProgram(ChildPath(), u"--cwd \"" + record + u"\" --exit 5", dir.Str(), 0), 0u);
  ASSERT_TRUE(WaitForFile(record));
  EXPECT_TRUE(AnsiSameText(ExcludeBackslash(FromUtf8(ReadAll(record))), dir.Str()))
      << ReadAll(record);
}

TEST(WinUtils, RunProgramReportsWhyAChildCannotStart) {
  TempDir dir;
  EXPECT_EQ(RunProgram(dir.Path(u"missing.exe"), u"", u"", rpWait),
            static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RunProgram(ChildPath(), u"", dir.Path(u"no-such-dir"), rpWait),
            static_cast<uint32_t>(ERROR_DIRECTORY));
}

// How many handles the process holds. Wine reports no count, but it gives a new handle the
// lowest free slot, so the value of a fresh handle rises with every handle left open.
uintptr_t HandleLevel() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count != 0) return count;
  THandle probe(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  return reinterpret_cast<uintptr_t>(probe.Get());
}

TEST(WinUtils, RunProgramLeavesNoHandles) {
  RunProgram(ChildPath(), u"--out 10 --exit 1", u"", rpWait);  // first-use allocations
  const uintptr_t before = HandleLevel();
  for (int i = 0; i < 10; ++i) {
    RunProgram(ChildPath(), u"--out 10 --err 10 --exit 1", u"", rpWait);
    RunProgram(ChildPath(), u"--exit 1", u"", 0);
    RunProgram(u"C:\\no\\such.exe", u"", u"", rpWait);
  }
  EXPECT_EQ(HandleLevel(), before);
  // The level does move with a handle left open.
  THandle kept(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  EXPECT_NE(HandleLevel(), before);
}

TEST(WinUtils, ProcessNamesIncludeThisProgram) {
  TStringList names;
  names.Add(u"stale entry");
  GetProcessNames(names);
  EXPECT_GT(names.Count(), 1);
  EXPECT_EQ(names.IndexOf(u"stale entry"), -1);
  bool found = false;
  for (int i = 0; i < names.Count(); ++i)
    if (AnsiSameText(names.Strings(i), u"utils_tests.exe")) found = true;
  EXPECT_TRUE(found) << U8(names.CommaText());
}

// --- Resources, shell -----------------------------------------------------------------

TEST(WinUtils, ResourceExists) {
  const uint16_t german = MakeLangId(7, 1);
  EXPECT_TRUE(ResourceExists(nullptr, u"VEXILON", u"VXTESTRES", german));
  EXPECT_TRUE(ResourceExists(GetModuleHandleW(nullptr), u"vexilon", u"vxtestres", german));
  EXPECT_FALSE(ResourceExists(nullptr, u"VEXILON", u"NOSUCHRES", german));
  EXPECT_FALSE(ResourceExists(nullptr, u"NOSUCHTYPE", u"VXTESTRES", german));
  // The language is part of the question.
  EXPECT_FALSE(ResourceExists(nullptr, u"VEXILON", u"VXTESTRES", MakeLangId(12, 1)));
}

TEST(WinUtils, ShellOpen) {
  TempDir dir;
  const std::u16string marker = dir.Path(u"opened.txt");
  const std::u16string script = dir.Path(u"open.bat");
  std::ofstream(fs::path(script)) << "@echo opened> \"" << U8(marker) << "\"\r\n";
  EXPECT_TRUE(ShellOpen(script, u"open", SW_HIDE));
  EXPECT_TRUE(WaitForFile(marker));
  EXPECT_FALSE(ShellOpen(dir.Path(u"missing.txt"), u"open", SW_HIDE));
}

// --- Handle owners -------------------------------------------------------------------

TEST(WinHandle, OwnsOnlyRealHandlesAndKeepsTheLastError) {
  EXPECT_FALSE(THandle(nullptr));
  EXPECT_FALSE(THandle(INVALID_HANDLE_VALUE));
  THandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  ASSERT_TRUE(event);
  const HANDLE raw = event.Get();
  THandle moved(std::move(event));
  EXPECT_FALSE(event);
  EXPECT_EQ(moved.Get(), raw);
  SetLastError(ERROR_ACCESS_DENIED);
  moved.Close();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Closed for real: the system no longer knows the handle.
  DWORD flags = 0;
  EXPECT_FALSE(GetHandleInformation(raw, &flags));

  WIN32_FIND_DATAW data{};
  TFindHandle none(FindFirstFileW(L"C:\\no-such-dir\\*", &data));
  EXPECT_FALSE(none);
  TFindHandle some(FindFirstFileW(L"C:\\*", &data));
  EXPECT_TRUE(some);
}

// --- Message boxes --------------------------------------------------------------------

// The message box of this process with the given caption. Tests run side by side on
// one desktop, so a box of another test's process must never be the one pressed.
HWND FindOwnBox(const std::u16string& caption) {
  // A stdcall callback: a lambda does not convert to one on i686.
  struct TSearch {
    const std::u16string* Caption;
    HWND Found;
    static BOOL CALLBACK Each(HWND window, LPARAM param) {
      auto& s = *reinterpret_cast<TSearch*>(param);
      DWORD process = 0;
      GetWindowThreadProcessId(window, &process);
      wchar_t className[16]{};
      wchar_t text[64]{};
      GetClassNameW(window, className, 16);
      GetWindowTextW(window, text, 64);
      if (process == GetCurrentProcessId() && std::wstring(className) == L"#32770" &&
          std::wstring(text) == AsWide(*s.Caption)) {
        s.Found = window;
        return FALSE;
      }
      return TRUE;
    }
  } search{&caption, nullptr};
  EnumWindows(&TSearch::Each, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// Presses a button of the next message box with the given caption, from another thread.
class BoxClicker {
 public:
  BoxClicker(const char16_t* caption, int button)
      : Caption_(caption), Thread_([this, button] { Run(button); }) {}
  ~BoxClicker() { Thread_.join(); }
  bool Clicked() const { return Clicked_; }

 private:
  void Run(int button) {
    for (int i = 0; i < 400 && !Clicked_; ++i) {
      if (HWND box = FindOwnBox(Caption_)) {
        PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
        Clicked_ = true;
      }
      Sleep(25);
    }
  }
  std::u16string Caption_;
  std::atomic<bool> Clicked_{false};
  std::thread Thread_;
};

TEST(WinUtils, ConfirmAnswersYes) {
  BoxClicker clicker(u"Confirm", IDYES);
  EXPECT_TRUE(ConfirmFmt(u"Install into %s?", {u"C:\\"}));
}

TEST(WinUtils, ConfirmAnswersNo) {
  BoxClicker clicker(u"Confirm", IDNO);
  EXPECT_FALSE(Confirm(u"Continue?"));
}

TEST(WinUtils, MessageBoxReturnsThePressedButton) {
  {
    BoxClicker clicker(u"Warning", IDCANCEL);
    EXPECT_EQ(MessageBox(u"Really?", mtWarning, {mbYes, mbNo, mbCancel}), mrCancel);
  }
  {
    BoxClicker clicker(u"Information", IDOK);
    ShowInformationFmt(u"%d files", {3});
    EXPECT_TRUE(clicker.Clicked());
  }
  EXPECT_THROW(MessageBox(u"x", mtError, {mbYes, mbOK}), EInvalidOperation);
}

}  // namespace
}  // namespace vx
