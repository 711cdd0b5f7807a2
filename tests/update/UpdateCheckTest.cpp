#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

#include "UpdateTestUtil.h"
#include "rtl/SysUtils.h"

namespace vx {
namespace {

using namespace nettest;
using updatetest::TUpdateTest;

// The web host under which the test server answers Body as the version file.
std::u16string HostServing(const std::string& Body) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : Body) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.') {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    }
  }
  return FromUtf8("127.0.0.1:" + Peer("http") + "/v/" + escaped);
}

struct TBodyCase {
  std::string Body;
  int Result;
  int Major, Minor, Build;
};

// The version files the maker's server may answer, and what the check makes of them.
const TBodyCase kBodies[] = {
    {"2.0.292", cvMostRecent, 2, 0, 292},
    {"2.0.293", cvNewerMinor, 2, 0, 293},
    {"2.1.0", cvNewerMinor, 2, 1, 0},
    {"3.0.0", cvNewerMajor, 3, 0, 0},
    {"2008 Build 292", cvMostRecent, 2, 0, 292},
    {"2009 Build 1", cvNewerMajor, 3, 0, 1},
    {"2008 Build 400", cvNewerMinor, 2, 0, 400},
    {"2008", cvFailed, 0, 0, 0},
    {"2008 Build", cvMostRecent, 2, 0, 0},
    {"1.9.999", cvMostRecent, 1, 9, 999},
    {"\xEF\xBB\xBF 2.0.300\r\n", cvNewerMinor, 2, 0, 300},
    {"2.0", cvFailed, 0, 0, 0},
    {"", cvFailed, 0, 0, 0},
    {"<html><body>Please log in</body></html>", cvFailed, 0, 0, 0},
    {"-2147483648 Build 1", cvFailed, 0, 0, 0},
    {"2.0.99999999999", cvFailed, 0, 0, 0},
};

TEST(UpdateCheckTest, ReadsVersionBodiesDefensively) {
  struct TCase {
    std::u16string Body;
    bool Ok;
    int Major, Minor, Build;
  };
  const TCase cases[] = {
      {u"2.0.292", true, 2, 0, 292},
      {u"\uFEFF2.0.292\n", true, 2, 0, 292},
      {u"  2008\tBuild  77 \r\n", true, 2, 0, 77},
      {u"2008 Build 292 and more", true, 2, 0, 292},
      {u"2147483647.0.0", true, 2147483647, 0, 0},
      {u"9999 Build 1", true, 9999 - 2006, 0, 1},
      {u"2006 Build 1", true, 0, 0, 1},
      {u"2005 Build 1", false, 0, 0, 0},
      {u"10000 Build 1", false, 0, 0, 0},
      {u"-2147483648 Build 1", false, 0, 0, 0},
      {u"2147483648.0.0", false, 0, 0, 0},
      {u"2008 Build x", false, 0, 0, 0},
      {u"Error 2.0.292", false, 0, 0, 0},
      {u"2.0.292.1", false, 0, 0, 0},
      {u"2..292", false, 0, 0, 0},
      {u"+2.0.292", false, 0, 0, 0},
      {u"$2.0.292", false, 0, 0, 0},
      {u"2.0.29\u0662", false, 0, 0, 0},
      {u"\uFEFF", false, 0, 0, 0},
      {u"", false, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Body));
    int major = -1;
    int minor = -1;
    int build = -1;
    EXPECT_EQ(ParseVersionBody(c.Body, major, minor, build), c.Ok);
    if (c.Ok) {
      EXPECT_EQ(major, c.Major);
      EXPECT_EQ(minor, c.Minor);
      EXPECT_EQ(build, c.Build);
    }
  }
}

TEST_F(TUpdateTest, ChecksEveryBodyDirectlyAndThroughEveryProxyKind) {
  for (const auto& proxy : updatetest::kProxyPeers) {
    SCOPED_TRACE(proxy.Name);
    updatetest::UseProxyPeer(proxy);
    for (const TBodyCase& c : kBodies) {
      SCOPED_TRACE(c.Body);
      SetWebHost(HostServing(c.Body));
      int major = -1;
      int minor = -1;
      int build = -1;
      EXPECT_EQ(CheckVersion(major, minor, build, false), c.Result);
      EXPECT_EQ(major, c.Major);
      EXPECT_EQ(minor, c.Minor);
      EXPECT_EQ(build, c.Build);
    }
    SetWebHost(FromUtf8("127.0.0.1:" + Peer("http") + "/status/404"));
    int major = -1;
    int minor = -1;
    int build = -1;
    EXPECT_EQ(CheckVersion(major, minor, build, false), cvFailed);
    EXPECT_EQ(major + minor + build, 0);
  }
}

TEST_F(TUpdateTest, HostileServersGiveResultThree) {
  for (const char* path : {"/garbage", "/huge-length", "/chunk-overflow", "/endless-body",
                           "/endless-headers", "/short", "/reset-length",
  // Wine hands a reset to the program as an orderly close: seen only natively.
#ifndef _WIN32
                           "/reset-close"
#endif
       }) {
    SCOPED_TRACE(path);
    SetWebHost(FromUtf8("127.0.0.1:" + Peer("hostile") + path));
    int major = -1;
    int minor = -1;
    int build = -1;
    EXPECT_EQ(CheckVersion(major, minor, build, false), cvFailed);
  }
  SetWebHost(FromUtf8("127.0.0.1:" + Peer("closed")));
  int major = -1;
  int minor = -1;
  int build = -1;
  EXPECT_EQ(CheckVersion(major, minor, build, false), cvFailed);
}

TEST_F(TUpdateTest, TheBusyCursorIsResetOnEveryPath) {
  struct TCase {
    const char* Name;
    std::u16string Host;
    bool Show;
    std::vector<bool> Calls;
  };
  const TCase cases[] = {
      {"newer version", HostServing("2.0.293"), true, {true, false}},
      {"most recent", HostServing("2.0.292"), true, {true, false}},
      {"404", FromUtf8("127.0.0.1:" + Peer("http") + "/status/404"), true, {true, false}},
      {"not a version", HostServing("2.0"), true, {true, false}},
      {"malformed answer",
       FromUtf8("127.0.0.1:" + Peer("hostile") + "/garbage"),
       true,
       {true, false}},
      {"no connection", FromUtf8("127.0.0.1:" + Peer("closed")), true, {true, false}},
      {"not asked for", HostServing("2.0.293"), false, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<bool> calls;
    SetBusyCursorHook([&calls](bool busy) { calls.push_back(busy); });
    SetWebHost(c.Host);
    int major, minor, build;
    CheckVersion(major, minor, build, c.Show);
    EXPECT_EQ(calls, c.Calls);
  }
}

// The page as the wizard shows it: the button's state and the result label.
class TFakePage : public TCheckVersionPage {
 public:
  void SetCheckEnabled(bool Enabled) override { CheckEnabled = Enabled; }
  void SetResultText(const std::u16string& Text) override { ResultText = Text; }
  void ShowResult() override { ResultVisible = true; }

  bool CheckEnabled = true;
  std::u16string ResultText;
  bool ResultVisible = false;
};

TEST_F(TUpdateTest, TheCheckButtonSetsLabelButtonAndDownloadPage) {
  struct TCase {
    std::string Body;
    std::u16string Text;
    bool Enabled;
    bool Opened;
  };
  const TCase cases[] = {
      {"2.0.293",
       u"Vexilon 2.0.293 is available.\r\nYou can donwload it from the download page "
       u"that was just opened.",
       false, true},
      {"2008 Build 400",
       u"Vexilon 2.0.400 is available.\r\nYou can donwload it from the "
       u"download page that was just opened.",
       false, true},
      {"3.0.0", u"This setup version is the most recent version.", false, false},
      {"2.0.292", u"This setup version is the most recent version.", false, false},
      {"letters", u"Could not check the version.", true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Body);
    Opened.clear();
    TFakePage page;
    // The button is off while the check waits, and the cursor shows it.
    std::vector<bool> enabledWhileBusy;
    SetBusyCursorHook([&](bool busy) {
      if (busy) enabledWhileBusy.push_back(page.CheckEnabled);
    });
    SetWebHost(HostServing(c.Body));
    CheckButtonClick(page);
    EXPECT_EQ(enabledWhileBusy, std::vector<bool>{false});
    EXPECT_EQ(page.ResultText, c.Text);
    EXPECT_EQ(page.CheckEnabled, c.Enabled);
    EXPECT_TRUE(page.ResultVisible);
    if (c.Opened) {
      EXPECT_EQ(Opened, std::vector<std::u16string>{u"http://" + WebHost() + u"/downloads.shtml"});
    } else {
      EXPECT_TRUE(Opened.empty());
    }
    SetBusyCursorHook(nullptr);
  }
  TFakePage page;
  SetWebHost(FromUtf8("127.0.0.1:" + Peer("http") + "/status/404"));
  CheckButtonClick(page);
  EXPECT_EQ(page.ResultText, u"Could not check the version.");
  EXPECT_TRUE(page.CheckEnabled);
}

TEST_F(TUpdateTest, TheWaitLetsTheWindowsRepaint) {
  int paints = 0;
  SetPaintHook([&paints] { ++paints; });
  SetWebHost(FromUtf8("127.0.0.1:" + Peer("http") + "/slow/300/2.0.293"));
  int major, minor, build;
  EXPECT_EQ(CheckVersion(major, minor, build, true), cvNewerMinor);
  EXPECT_GE(paints, 3);
}

TEST_F(TUpdateTest, TheCheckEndsAtItsDeadlineOrWhenCancelled) {
  // Servers that would answer a newer version, but only after seconds.
  struct TCase {
    const char* Name;
    std::string Path;
    int Timeout;
    bool Cancel;
  };
  const TCase cases[] = {
      {"body a byte at a time", "/drip/400/2.0.300", 1000, false},
      {"headers a byte at a time", "/dripheaders/100/2.0.300", 1000, false},
      {"the user closes the window", "/drip/400/2.0.300", 60000, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetCheckTimeout(c.Timeout);
    int asked = 0;
    SetCancelHook([&] { return c.Cancel && ++asked > 2; });
    SetWebHost(FromUtf8("127.0.0.1:" + Peer("http") + c.Path));
    int major = -1;
    int minor = -1;
    int build = -1;
    EXPECT_EQ(CheckVersion(major, minor, build, false), cvFailed);
    EXPECT_EQ(major + minor + build, 0);
  }
}

TEST_F(TUpdateTest, DownloadPageAndVersionTexts) {
  SetWebHost(u"www.example.test");
  std::u16string url;
  GetDownloadPage(url);
  EXPECT_EQ(url, u"http://www.example.test/downloads.shtml");
  OpenDownloadPage();
  EXPECT_EQ(Opened, std::vector<std::u16string>{url});
  EXPECT_EQ(SetupVersionText(), u"2008 (Build 292)");
}

}  // namespace
}  // namespace vx
