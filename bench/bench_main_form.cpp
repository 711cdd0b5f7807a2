// bench_main_form: three speed goals of the setup's main window and its install run, timed
// under Wine. A timed driver, never a unit test; main_form_bench.py runs it and takes medians.
//
//   bench_main_form start PAYLOAD.dll
//   bench_main_form switch PAYLOAD.dll SCRATCHDIR ROUNDS
//   bench_main_form prepare APPLICATION.zip UNINSTALL.zip NET.zip MODULE.dll WORKDIR
//   bench_main_form progress WORKDIR
//
// start does what VexilonSetup.exe does at start (src/app/main.cpp), with PAYLOAD.dll loaded
// as the payload instead of the program's own resources, until the first page is painted
// (shown, RedrawWindow with RDW_UPDATENOW, the message queue drained). It prints the time
// from the process's creation (GetProcessTimes) to then, and the steps in between.
//
// switch writes the satellites into SCRATCHDIR, shows the main window over PAYLOAD.dll and
// selects DEU, FIN, FRA, ARA and EN in its language list ROUNDS times over, as the user's
// click does; each switch re-translates the form and rebuilds its lists. One line per switch:
// the time of the click and the time until the window is repainted as well.
//
// prepare adds the three archives to a copy of MODULE.dll (any resource-only module) in
// WORKDIR, as bench_install_run does; progress installs from that copy into WORKDIR\out
// (which must not exist) and records when TInstaller's OnProgress fires: the largest gaps,
// with the percentage and the file being written when each began.
//
// Every figure is one "key=value" line on standard output.
#include <windows.h>
// After <windows.h>.
#include <shlwapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "PayloadModule.h"
#include "engine/Installer.h"
#include "localization/LaResource.h"
#include "localization/LaUtils.h"
#include "rtl/SysUtils.h"
#include "ui/controls/Application.h"
#include "ui/controls/LaTranslator.h"
#include "ui/controls/ListBox.h"
#include "ui/win/WinPeer.h"
#include "win/WinCom.h"
#include "win/WinString.h"
#include "wizard/MainForm.h"
#include "wizard/SetupForms.h"

namespace fs = std::filesystem;

namespace {

constexpr wchar_t kModuleName[] = L"bench_main_form_payload.dll";

using TClock = std::chrono::steady_clock;

double Ms(TClock::time_point From, TClock::time_point To) {
  return std::chrono::duration<double, std::milli>(To - From).count();
}

uint64_t Ticks(const FILETIME& Time) {
  return static_cast<uint64_t>(Time.dwHighDateTime) << 32 | Time.dwLowDateTime;
}

// Milliseconds since this process was created, by the system's clock.
double MsSinceProcessCreation() {
  FILETIME created, exited, kernel, user, now;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  GetSystemTimePreciseAsFileTime(&now);
  return (static_cast<double>(Ticks(now)) - static_cast<double>(Ticks(created))) / 1e4;
}

HWND WindowOf(const vx::TControl& Control) {
  auto* peer = dynamic_cast<vx::TWinPeer*>(Control.Peer());
  return peer ? peer->Handle() : nullptr;
}

// Paints the whole window now and empties the message queue.
void PaintNow(vx::TCustomForm& Form) {
  HWND window = WindowOf(Form);
  UpdateWindow(window);
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  vx::Application().ProcessMessages();
}

class TPayload {
 public:
  explicit TPayload(const fs::path& Module) {
    Module_ = LoadLibraryExW(Module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!Module_) {
      std::fprintf(stderr, "cannot load %ls (error %lu)\n", Module.c_str(), GetLastError());
      std::exit(1);
    }
    vx::SetPayloadModule(Module_);
  }
  ~TPayload() {
    vx::SetPayloadModule(nullptr);
    FreeLibrary(Module_);
  }
  TPayload(const TPayload&) = delete;
  TPayload& operator=(const TPayload&) = delete;

 private:
  HMODULE Module_;
};

// As src/app/main.cpp, up to the first page on the screen.
int Start(const fs::path& Module) {
  const double atMain = MsSinceProcessCreation();
  const TClock::time_point start = TClock::now();
  TPayload payload(Module);
  const vx::TComInit com;
  vx::InitializeSetupForms();
  if (vx::IsCurrentLanguageRightToLeft()) vx::Application().SetBiDiMode(vx::bdRightToLeft);
  vx::TranslateKinds = vx::tkStrings;
  vx::ExtractLanguageFiles(vx::xfSkipUnchanged | vx::xfDeleteAtExit, u"LANGUAGEDLL");
  const TClock::time_point extracted = TClock::now();
  vx::SetNewLanguage(vx::GetCurrentLanguage(), vx::lfMirrorLayouts, u"");
  vx::Application().Initialize();
  auto form = vx::CreateForm<vx::TMainForm>();
  vx::Application().SetMainForm(form.get());
  const TClock::time_point created = TClock::now();
  form->Show();
  PaintNow(*form);
  const double painted = MsSinceProcessCreation();
  const TClock::time_point end = TClock::now();
  std::printf("process_to_main_ms=%.1f\n", atMain);
  std::printf("extract_satellites_ms=%.1f\n", Ms(start, extracted));
  std::printf("create_form_ms=%.1f\n", Ms(extracted, created));
  std::printf("show_and_paint_ms=%.1f\n", Ms(created, end));
  std::printf("process_to_painted_ms=%.1f\n", painted);
  std::fflush(stdout);
  form->Hide();
  form.reset();
  vx::ReleaseLanguageFiles();
  return 0;
}

int Switch(const fs::path& Module, const fs::path& Scratch, int Rounds) {
  TPayload payload(Module);
  const vx::TComInit com;
  vx::InitializeSetupForms();
  vx::TranslateKinds = vx::tkStrings;
  fs::create_directories(Scratch);
  vx::SetResourceModuleFileName((Scratch / "setup.exe").u16string());
  vx::ExtractLanguageFiles(vx::xfDeleteAtExit, u"LANGUAGEDLL");
  vx::SetNewLanguage(u"", vx::lfMirrorLayouts, u"");
  vx::Application().Initialize();
  auto form = vx::CreateForm<vx::TMainForm>();
  form->Show();
  PaintNow(*form);
  auto* list = form->Control<vx::TListBox>(u"LanguageList");
  if (!list) {
    std::fprintf(stderr, "the first page has no LanguageList\n");
    return 1;
  }
  // The list is rebuilt (and sorted anew) by every switch: look the code up each time.
  const auto indexOf = [list](const std::u16string& Code) {
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (static_cast<vx::TLanguageListItem*>(list->Items()->Objects(i))->Code == Code) return i;
    return -1;
  };
  int result = 0;
  for (int round = 0; round < Rounds; ++round)
    for (const char16_t* code : {u"DEU", u"FIN", u"FRA", u"ARA", u"EN"}) {
      const int index = indexOf(code);
      if (index < 0) {
        std::fprintf(stderr, "%ls is not in the language list\n", vx::AsWide(code));
        return 1;
      }
      const TClock::time_point start = TClock::now();
      list->Select(index);
      const TClock::time_point switched = TClock::now();
      PaintNow(*form);
      const TClock::time_point painted = TClock::now();
      const std::u16string now = vx::GetCurrentLanguage();
      // English is the built-in language: an empty code, or the locale's (ENU, ENG...).
      const bool ok = std::u16string(code) == u"EN"
                          ? (now.empty() || vx::SameText(now.substr(0, 2), u"EN"))
                          : vx::SameText(now, code);
      if (!ok) {
        std::fprintf(stderr, "selecting %ls left the language at %ls\n", vx::AsWide(code),
                     vx::AsWide(now));
        result = 1;
      }
      std::printf("switch=%ls switch_ms=%.2f with_paint_ms=%.2f\n", vx::AsWide(code),
                  Ms(start, switched), Ms(start, painted));
    }
  std::fflush(stdout);
  form->Hide();
  form.reset();
  vx::SetNewLanguage(u"", vx::lfNoThreadLocale | vx::lfNoFormatSettings, u"");
  vx::ReleaseLanguageFiles();
  vx::SetResourceModuleFileName(u"");
  return result;
}

int Progress(const fs::path& Work) {
  const fs::path out = Work / L"out";
  if (fs::exists(out)) {
    std::fprintf(stderr, "%ls exists already\n", out.c_str());
    return 2;
  }
  struct TReport {
    TClock::time_point Time;
    int Percent;
    std::u16string File;  // the last file offered before the report
  };
  std::vector<TReport> reports;
  reports.reserve(100000);
  std::u16string file;
  std::vector<TClock::time_point> offered;  // when each file was offered
  offered.reserve(100000);
  std::u16string shortcuts, uninstallKey;
  TClock::time_point start, end;
  {
    TPayload payload(Work / kModuleName);
    try {
      vx::TInstaller installer;
      installer.SetInstallDirectory(out.u16string());
      installer.ProgramFolder = u"Vexilon Bench";
      installer.PersonalDirectory.clear();
      installer.CreateDesktopIcon = false;
      installer.OnFile = [&file, &offered](vx::TObject*, const std::u16string& Resource, bool&,
                                           const std::u16string& Name) {
        file = Resource + u":" + Name;
        offered.push_back(TClock::now());
      };
      installer.OnProgress = [&](vx::TObject*, int Percent, bool&) {
        reports.push_back({TClock::now(), Percent, file});
      };
      start = TClock::now();
      installer.Install();
      end = TClock::now();
      shortcuts = installer.ShortcutDirectory;
      uninstallKey = installer.GetUninstallKey();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "install failed: %s\n", e.what());
      return 1;
    }
  }
  std::error_code error;
  fs::remove_all(fs::path(shortcuts), error);
  SHDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Vexilon");
  SHDeleteKeyW(HKEY_LOCAL_MACHINE, vx::AsWide(uninstallKey));

  // Gaps: from the start of Install to the first report, between reports, and from the last
  // report to the end of Install.
  struct TGap {
    double Ms;
    int FromPercent;
    std::u16string File;
    TClock::time_point From, To;
  };
  std::vector<TGap> gaps;
  TClock::time_point previous = start;
  int percent = -1;
  std::u16string previousFile = u"(start)";
  for (const TReport& r : reports) {
    gaps.push_back({Ms(previous, r.Time), percent, previousFile, previous, r.Time});
    previous = r.Time;
    percent = r.Percent;
    previousFile = r.File;
  }
  gaps.push_back({Ms(previous, end), percent, previousFile + u" (to the end)", previous, end});
  std::sort(gaps.begin(), gaps.end(), [](const TGap& a, const TGap& b) { return a.Ms > b.Ms; });
  std::printf("install_seconds=%.3f\n", Ms(start, end) / 1000);
  std::printf("reports=%zu\n", reports.size());
  std::printf("max_gap_ms=%.1f\n", gaps.front().Ms);
  int over = 0;
  for (const TGap& g : gaps)
    if (g.Ms > 250) ++over;
  std::printf("gaps_over_250ms=%d\n", over);
  // How many files were offered within each gap, and how long it took until the first.
  for (size_t i = 0; i < gaps.size() && i < 10; ++i) {
    const TGap& g = gaps[i];
    const auto first = std::lower_bound(offered.begin(), offered.end(), g.From);
    const auto last = std::lower_bound(offered.begin(), offered.end(), g.To);
    const double toFirst = first == last ? g.Ms : Ms(g.From, *first);
    std::printf(
        "gap=%.1f after_percent=%d files_offered=%td to_first_offer_ms=%.1f last_file=%ls\n", g.Ms,
        g.FromPercent, last - first, toFirst, vx::AsWide(g.File));
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  try {
    if (mode == L"start" && argc == 3) return Start(fs::path(argv[2]).make_preferred());
    if (mode == L"switch" && argc == 5)
      return Switch(fs::path(argv[2]).make_preferred(), fs::path(argv[3]).make_preferred(),
                    std::max(1, _wtoi(argv[4])));
    if (mode == L"prepare" && argc == 7)
      return vx::bench::PreparePayloadModule(argv[2], argv[3], argv[4], argv[5],
                                             fs::path(argv[6]).make_preferred(), kModuleName);
    if (mode == L"progress" && argc == 3) return Progress(fs::path(argv[2]).make_preferred());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_main_form: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr,
               "usage: bench_main_form start PAYLOAD.dll\n"
               "       bench_main_form switch PAYLOAD.dll SCRATCHDIR ROUNDS\n"
               "       bench_main_form prepare APPLICATION.zip UNINSTALL.zip NET.zip MODULE.dll "
               "WORKDIR\n"
               "       bench_main_form progress WORKDIR\n");
  return 2;
}
