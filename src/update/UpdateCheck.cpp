#include "update/UpdateCheck.h"

#include <new>

#include "foundation/LaParser.h"
#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "update/LaProxy.h"
#include "update/UpdatePlatform.h"

#ifndef VX_WEB_HOST
#error "VX_WEB_HOST names the maker's web host; CMake sets it"
#endif

namespace vx {

namespace {

constexpr int kShowNormal = 1;  // SW_SHOWNORMAL

std::u16string& WebHostSetting() {
  static std::u16string host = u"" VX_WEB_HOST;
  return host;
}

TBusyCursorHook& BusyCursorHook() {
  static TBusyCursorHook hook;
  return hook;
}
TPaintHook& PaintHook() {
  static TPaintHook hook;
  return hook;
}
TOpenUrlHook& OpenUrlHook() {
  static TOpenUrlHook hook;
  return hook;
}
TCancelHook& CancelHook() {
  static TCancelHook hook;
  return hook;
}
int& CheckTimeout() {
  static int timeout = kCheckTimeout;
  return timeout;
}

template <class T>
T Replace(T& Slot, T Hook) {
  T previous = std::move(Slot);
  Slot = std::move(Hook);
  return previous;
}

// The busy cursor for the lifetime of the check, whichever way it ends.
class TBusyCursor {
 public:
  explicit TBusyCursor(bool Show) : Show_(Show) {
    if (Show_) Set(true);
  }
  ~TBusyCursor() {
    if (Show_) Set(false);
  }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  static void Set(bool Busy) {
    if (BusyCursorHook()) {
      BusyCursorHook()(Busy);
    } else {
      SystemBusyCursor(Busy);
    }
  }
  bool Show_;
};

// A field of a version body: decimal digits only, at most Max.
bool ParseField(std::u16string_view Text, int Max, int& Value) {
  if (Text.empty() || Text.size() > 10) return false;
  int64_t v = 0;
  for (char16_t c : Text) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  if (v > Max) return false;
  Value = static_cast<int>(v);
  return true;
}

// Years of the year form: none before the first one, none beyond four digits.
constexpr int kMaxYear = 9999;
constexpr int kMaxField = 0x7FFFFFFF;

}  // namespace

const std::u16string& WebHost() {
  return WebHostSetting();
}

std::u16string SetWebHost(std::u16string Host) {
  return Replace(WebHostSetting(), std::move(Host));
}

TBusyCursorHook SetBusyCursorHook(TBusyCursorHook Hook) {
  return Replace(BusyCursorHook(), std::move(Hook));
}
TPaintHook SetPaintHook(TPaintHook Hook) {
  return Replace(PaintHook(), std::move(Hook));
}
TOpenUrlHook SetOpenUrlHook(TOpenUrlHook Hook) {
  return Replace(OpenUrlHook(), std::move(Hook));
}
TCancelHook SetCancelHook(TCancelHook Hook) {
  return Replace(CancelHook(), std::move(Hook));
}
int SetCheckTimeout(int Milliseconds) {
  return Replace(CheckTimeout(), Milliseconds);
}

std::u16string SetupVersionText() {
  return Format(LoadResString(res::SSetupVersion), {kSetupMajor + kVersionYearBase, kSetupBuild});
}

bool ParseVersionBody(std::u16string_view Body, int& Major, int& Minor, int& Build) {
  if (!Body.empty() && Body[0] == u'\xFEFF') Body.remove_prefix(1);
  const std::u16string text = Trim(Body);
  if (text.empty()) return false;
  int major = 0;
  int minor = 0;
  int build = 0;
  if (text.find(u' ') != std::u16string::npos) {
    TLaWideWhiteSpaceParser parser(text);
    int year = 0;
    if (!ParseField(parser.NextToken(), kMaxYear, year) || year < kVersionYearBase) return false;
    parser.NextToken();  // the word "Build"
    const std::u16string buildText = parser.NextToken();
    if (!buildText.empty() && !ParseField(buildText, kMaxField, build)) return false;
    major = year - kVersionYearBase;
  } else {
    const size_t dot1 = text.find(u'.');
    const size_t dot2 = dot1 == std::u16string::npos ? dot1 : text.find(u'.', dot1 + 1);
    if (dot2 == std::u16string::npos) return false;
    const std::u16string_view t = text;
    if (!ParseField(t.substr(0, dot1), kMaxField, major) ||
        !ParseField(t.substr(dot1 + 1, dot2 - dot1 - 1), kMaxField, minor) ||
        !ParseField(t.substr(dot2 + 1), kMaxField, build))
      return false;
  }
  Major = major;
  Minor = minor;
  Build = build;
  return true;
}

int CheckVersion(int& Major, int& Minor, int& Build, bool ShowBusyCursor) {
  Major = 0;
  Minor = 0;
  Build = 0;
  TBusyCursor busy(ShowBusyCursor);
  std::u16string body;
  try {
    std::unique_ptr<THttpClient> client = CreateHttpClient();
    client->MaxBodySize = kMaxVersionBody;
    client->TotalTimeout = CheckTimeout();
    // The wait keeps the windows painted; input waits in the queue until the check ends,
    // but a request to close the window ends the wait first.
    client->OnWait = [] {
      if (PaintHook()) {
        PaintHook()();
      } else {
        SystemPaintMessages();
      }
    };
    client->IsCancelled = [] { return CancelHook() ? CancelHook()() : SystemCloseRequested(); };
    body = client->Get(u"http://" + WebHost() + u"/_inc/version.htm").Text;
  } catch (const Exception&) {
    return cvFailed;
  } catch (const std::bad_alloc&) {
    return cvFailed;
  }
  int major = 0;
  int minor = 0;
  int build = 0;
  // An error or portal page that answers 200 is no version: the check failed.
  if (!ParseVersionBody(body, major, minor, build)) return cvFailed;
  Major = major;
  Minor = minor;
  Build = build;
  const bool newer = major > kSetupMajor || (major == kSetupMajor && minor > kSetupMinor) ||
                     (major == kSetupMajor && minor == kSetupMinor && build > kSetupBuild);
  if (!newer) return cvMostRecent;
  return major >= 3 ? cvNewerMajor : cvNewerMinor;
}

void GetDownloadPage(std::u16string& Url) {
  Url = Format(u"http://%s/downloads.shtml", {WebHost()});
}

void OpenDownloadPage() {
  std::u16string url;
  GetDownloadPage(url);
  if (OpenUrlHook()) {
    OpenUrlHook()(url);
  } else {
    ShellOpen(url, u"open", kShowNormal);
  }
}

void CheckButtonClick(TCheckVersionPage& Page) {
  Page.SetCheckEnabled(false);
  int major = 0;
  int minor = 0;
  int build = 0;
  int result;
  try {
    result = CheckVersion(major, minor, build, true);
  } catch (...) {
    Page.SetCheckEnabled(true);
    throw;
  }
  if (result == cvNewerMinor) {
    OpenDownloadPage();
    Page.SetResultText(
        Format(LoadResString(res::SCheckAvailable), {Format(u"%d.%d.%d", {major, minor, build})}));
  } else if (result == cvFailed) {
    Page.SetResultText(LoadResString(res::SCheckFailed));
    Page.SetCheckEnabled(true);
  } else {
    Page.SetResultText(LoadResString(res::SCheckMostRecent));
  }
  Page.ShowResult();
}

}  // namespace vx
