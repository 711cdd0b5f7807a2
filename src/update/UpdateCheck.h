// The update check: fetches the version file from the maker's web server through a client
// of the proxy factory, compares it with the setup's own version 2.0.292, and the logic of
// the "Check" button of the wizard's "Check Version" page.
//
// The request runs on the calling (user-interface) thread, but its waits let the windows
// repaint through the paint hook and end early when the cancel hook says so (the user
// closes the window); the whole check ends after kCheckTimeout whatever the server does.
// The busy-cursor hook is set for the check and reset on every way out. The hooks, and how
// the download page is opened, are replaceable.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vx {

// Result codes of CheckVersion.
inline constexpr int cvNewerMinor = 0;  // a newer version within major version 2
inline constexpr int cvNewerMajor = 1;  // a newer version with major version 3 or higher
inline constexpr int cvMostRecent = 2;
inline constexpr int cvFailed = 3;

inline constexpr int kSetupMajor = 2;
inline constexpr int kSetupMinor = 0;
inline constexpr int kSetupBuild = 292;
// The year form of the major version: year = major + 2006.
inline constexpr int kVersionYearBase = 2006;

// The largest version body taken.
inline constexpr int64_t kMaxVersionBody = 1024 * 1024;
// The longest the whole check may take, in milliseconds: a server that sends a byte now
// and then must not hold the wizard. Tests shorten it; returns the previous.
inline constexpr int kCheckTimeout = 30000;
int SetCheckTimeout(int Milliseconds);

// The maker's web host (a build setting); tests point it elsewhere. Returns the previous.
const std::u16string& WebHost();
std::u16string SetWebHost(std::u16string Host);

// "%0:d (Build %1:d)" with the setup's year and build, for the wizard.
std::u16string SetupVersionText();

// Reads a version body: "MAJOR.MINOR.BUILD" without spaces, or "YEAR word BUILD" with
// (BUILD 0 when missing). Surrounding whitespace, line breaks and a byte-order mark are
// ignored. False for anything else, and for fields out of range.
bool ParseVersionBody(std::u16string_view Body, int& Major, int& Minor, int& Build);

// The outputs are 0 until a version was fetched and read. Never raises for a network,
// HTTP or body failure: those give cvFailed.
int CheckVersion(int& Major, int& Minor, int& Build, bool ShowBusyCursor);

// "http://%s/downloads.shtml" with the web host.
void GetDownloadPage(std::u16string& Url);
// Asks the shell to open the download page; its answer is ignored.
void OpenDownloadPage();

// The "Check" button's side of the page.
class TCheckVersionPage {
 public:
  virtual ~TCheckVersionPage() = default;
  virtual void SetCheckEnabled(bool Enabled) = 0;
  virtual void SetResultText(const std::u16string& Text) = 0;
  virtual void ShowResult() = 0;
};

// The button's click: the button is disabled while the check runs (no second check from a
// repaint), then the result label is set and shown; the button stays enabled only after a
// failed check, so the user can try again. A newer version within major 2 opens the
// download page.
void CheckButtonClick(TCheckVersionPage& Page);

// Replaceable hooks. Each setter returns the previous hook; an empty function restores the
// system's default (Windows: the hourglass and arrow cursors, dispatching only WM_PAINT,
// the shell's "open", a request to close a window waiting in the queue; natively the first
// two do nothing and nothing cancels).
using TBusyCursorHook = std::function<void(bool Busy)>;
using TPaintHook = std::function<void()>;
using TOpenUrlHook = std::function<void(const std::u16string& Url)>;
using TCancelHook = std::function<bool()>;
TBusyCursorHook SetBusyCursorHook(TBusyCursorHook Hook);
TPaintHook SetPaintHook(TPaintHook Hook);
TOpenUrlHook SetOpenUrlHook(TOpenUrlHook Hook);
TCancelHook SetCancelHook(TCancelHook Hook);

}  // namespace vx
