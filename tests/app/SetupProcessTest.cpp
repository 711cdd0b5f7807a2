// The shipped setup as a process, under Wine: started from a folder full of planted DLLs it
// loads none of them, and its start-up check stops it when the tool or another copy runs
// (real processes named like them), showing the box and never the wizard.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/TempDirTest.h"
#include "rtl/SysUtils.h"
#include "win/WinHandle.h"
#include "win/WinString.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path Beside(const char* Name) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(self).parent_path() / Name;
}

// A started program, ended at the latest when this goes.
class TProgram {
 public:
  TProgram(const fs::path& File, const fs::path& Directory) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::wstring command = L"\"" + File.wstring() + L"\"";
    if (!CreateProcessW(File.wstring().c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        Directory.wstring().c_str(), &startup, &info)) {
      ADD_FAILURE() << "cannot start " << File.string() << ": " << GetLastError();
      return;
    }
    CloseHandle(info.hThread);
    Process_.Reset(info.hProcess);
    Id = info.dwProcessId;
  }
  ~TProgram() {
    if (Process_ && WaitForSingleObject(Process_.Get(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(Process_.Get(), 99);
      WaitForSingleObject(Process_.Get(), 10000);
    }
  }
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  bool Ended(std::chrono::milliseconds Within, DWORD& Code) const {
    if (WaitForSingleObject(Process_.Get(), static_cast<DWORD>(Within.count())) != WAIT_OBJECT_0)
      return false;
    return GetExitCodeProcess(Process_.Get(), &Code) != FALSE;
  }

  DWORD Id = 0;

 private:
  THandle Process_;
};

struct TTopWindow {
  HWND Handle;
  std::wstring Class;
};

struct TWindowSearch {
  DWORD Process;
  std::vector<TTopWindow> Found;
};

BOOL CALLBACK CollectVisibleWindow(HWND Window, LPARAM Param) {
  auto& search = *reinterpret_cast<TWindowSearch*>(Param);
  DWORD owner = 0;
  GetWindowThreadProcessId(Window, &owner);
  if (owner == search.Process && IsWindowVisible(Window)) {
    wchar_t name[64] = {};
    GetClassNameW(Window, name, 64);
    search.Found.push_back({Window, name});
  }
  return TRUE;
}

std::vector<TTopWindow> VisibleWindowsOf(DWORD Process) {
  TWindowSearch search{Process, {}};
  EnumWindows(CollectVisibleWindow, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// Waits for the first visible top-level window of Process; nullptr after the time-out.
TTopWindow WaitForWindow(DWORD Process, std::chrono::seconds Within) {
  const auto end = std::chrono::steady_clock::now() + Within;
  while (std::chrono::steady_clock::now() < end) {
    const std::vector<TTopWindow> found = VisibleWindowsOf(Process);
    if (!found.empty()) return found.front();
    std::this_thread::sleep_for(100ms);
  }
  return {nullptr, {}};
}

// Wine's per-program DLL load order, set while this lives: files found on the search path
// before Wine's own DLLs, as Windows loads them.
class TPreferFoundDlls {
 public:
  TPreferFoundDlls(const std::wstring& Program, const std::vector<std::wstring>& Dlls)
      : Key_(L"Software\\Wine\\AppDefaults\\" + Program) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, (Key_ + L"\\DllOverrides").c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
      ADD_FAILURE() << "cannot set Wine's load order";
      return;
    }
    static const wchar_t order[] = L"native,builtin";
    for (const std::wstring& dll : Dlls)
      RegSetValueExW(key, dll.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(order),
                     sizeof order);
    RegCloseKey(key);
  }
  ~TPreferFoundDlls() {
    RegDeleteKeyW(HKEY_CURRENT_USER, (Key_ + L"\\DllOverrides").c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, Key_.c_str());
  }
  TPreferFoundDlls(const TPreferFoundDlls&) = delete;
  TPreferFoundDlls& operator=(const TPreferFoundDlls&) = delete;

 private:
  std::wstring Key_;
};

class SetupProcessTest : public test::TempDirTest {
 protected:
  SetupProcessTest() : TempDirTest("vx-process-") {}
  // A copy of the shipped setup in the test's folder, under Name.
  fs::path CopySetup(const std::string& Name) const {
    const fs::path copy = Dir / Name;
    fs::copy_file(Beside("VexilonSetup.exe"), copy, fs::copy_options::overwrite_existing);
    return copy;
  }
};

// DLLs the setup loads at start, directly or through the system's own, planted beside a
// copy of it. The loader takes a planted one whenever it searches the setup's folder; Wine
// is told to prefer such files over its own DLLs, as Windows does. Left out: what only
// Wine's own DLLs load through a search of their own (its shell32 takes shlwapi, version
// and msimg32 from the program's folder whatever the program asks; on Windows these are
// known DLLs or never loaded by the system for the setup).
TEST_F(SetupProcessTest, LoadsNoDllPlantedBesideItself) {
  const char* planted[] = {"comctl32.dll", "ws2_32.dll", "uxtheme.dll", "bcrypt.dll",
                           "shfolder.dll", "mlang.dll",  "dwmapi.dll",  "cryptbase.dll"};
  std::vector<std::wstring> names;
  for (const char* name : planted) {
    fs::copy_file(Beside("planted.dll"), Dir / name);
    names.push_back(fs::path(name).stem().wstring());
  }
  const fs::path setup = CopySetup("VexilonSetup.exe");
  const TPreferFoundDlls order(setup.filename().wstring(), names);

  TProgram program(setup, Dir);
  const TTopWindow window = WaitForWindow(program.Id, 60s);
  ASSERT_NE(window.Handle, nullptr) << "the setup showed no window";
  EXPECT_NE(window.Class, L"#32770") << "the setup showed a message box";
  for (const char* name : planted)
    EXPECT_FALSE(fs::exists(Dir / (std::string(name) + ".loaded"))) << name << " was loaded";
}

// The setup named VX10.exe beside real processes named like the tool or another setup.
TEST_F(SetupProcessTest, StartUpCheckAgainstRunningPrograms) {
  struct Case {
    const char* Name;
    std::vector<std::string> Running;
    const wchar_t* Box;  // null: the wizard appears
  };
  const Case cases[] = {
      {"alone", {}, nullptr},
      {"another copy",
       {"VX11.exe"},
       L"Another Vexilon setup application is already running!\r\n"
       L"Can not run this setup application."},
      {"the tool",
       {"Vexilon.exe"},
       L"Vexilon application is running! Can not run this setup application.\r\n"
       L"Please close Vexilon application and try again."},
      {"the tool and another copy",
       {"VX11.exe", "Vexilon.exe"},
       L"Vexilon application is running! Can not run this setup application.\r\n"
       L"Please close Vexilon application and try again."},
  };
  const fs::path setup = CopySetup("VX10.exe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::unique_ptr<TProgram>> running;
    for (const std::string& name : c.Running) {
      const fs::path copy = Dir / "running" / c.Name / name;
      fs::create_directories(copy.parent_path());
      fs::copy_file(Beside("idle.exe"), copy, fs::copy_options::overwrite_existing);
      running.push_back(std::make_unique<TProgram>(copy, Dir));
    }
    TProgram program(setup, Dir);
    const TTopWindow window = WaitForWindow(program.Id, 60s);
    ASSERT_NE(window.Handle, nullptr) << "the setup showed nothing";
    if (c.Box == nullptr) {
      EXPECT_NE(window.Class, L"#32770");
      continue;  // ended by the program's owner
    }
    ASSERT_EQ(window.Class, L"#32770");
    wchar_t text[512] = {};
    GetDlgItemTextW(window.Handle, 0xFFFF, text, 512);
    EXPECT_EQ(std::wstring(text), c.Box);
    PostMessageW(window.Handle, WM_COMMAND, IDOK, 0);
    DWORD code = 0;
    ASSERT_TRUE(program.Ended(30s, code)) << "the setup went on after the box";
    EXPECT_EQ(code, 0u);
  }
}

}  // namespace
}  // namespace vx
