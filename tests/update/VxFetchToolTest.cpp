#include "update/VxFetchTool.h"

#include <gtest/gtest.h>

#include <sstream>

#include "UpdateTestUtil.h"
#include "rtl/SysUtils.h"

namespace vx {
namespace {

using namespace nettest;
using updatetest::TUpdateTest;

struct TRun {
  int Code;
  std::string Out;
  std::string Err;
};

TRun RunTool(const std::vector<std::string>& Args) {
  std::vector<std::u16string> args;
  for (const std::string& a : Args) args.push_back(FromUtf8(a));
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunVxFetch(args, out, err);
  return {code, out.str(), err.str()};
}

TEST_F(TUpdateTest, VxFetchGetsThroughEveryProxyUrl) {
  const std::string password = Peer("socks5password");
  const std::string proxies[] = {
      "http://127.0.0.1:" + Peer("tinyproxy"),
      "socks4://127.0.0.1:" + Peer("socks4"),
      "socks4a://127.0.0.1:" + Peer("socks4a"),
      "socks5://127.0.0.1:" + Peer("socks5"),
      "socks5://" + Peer("socks5user") + ":" + password + "@127.0.0.1:" + Peer("socks5auth"),
  };
  for (const std::string& proxy : proxies) {
    SCOPED_TRACE(proxy);
    const TRun r = RunTool({"--proxy", proxy, ToUtf8(PeerUrl("http", "/v/fetched", "localhost"))});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "fetched");
    const TRun check = RunTool({"--proxy", proxy, "--check-version",
                                "127.0.0.1:" + Peer("http") + "/v/2008%20Build%20400"});
    EXPECT_EQ(check.Code, 0) << check.Err;
    EXPECT_EQ(check.Out, "result=0 version=2.0.400\n");
  }
}

TEST_F(TUpdateTest, VxFetchReportsErrorsAndMisuse) {
  const std::string secret = "pw-" + Peer("socks5password");
  struct TCase {
    std::vector<std::string> Args;
    int Code;
    std::string Out;
    std::string Err;
  };
  const TCase cases[] = {
      {{ToUtf8(PeerUrl("http", "/v/direct"))}, 0, "direct", ""},
      {{ToUtf8(PeerUrl("http", "/status/404"))}, 1, "", "answered 404 Not Found"},
      {{"--check-version", "127.0.0.1:" + Peer("http") + "/v/3.0.0"},
       0,
       "result=1 version=3.0.0\n",
       ""},
      {{"--check-version", "127.0.0.1:" + Peer("closed")}, 1, "result=3 version=0.0.0\n", ""},
#ifndef _WIN32
      // A version cut short by a reset is no version. (Wine hands a reset to the program
      // as an orderly close, so it is seen only natively.)
      {{"--check-version", "127.0.0.1:" + Peer("hostile") + "/reset-close"},
       1,
       "result=3 version=0.0.0\n",
       ""},
      {{ToUtf8(PeerUrl("hostile", "/reset-close"))}, 1, "", "Could not receive the answer"},
#endif
      // The body's own bytes, whatever its charset says.
      {{ToUtf8(PeerUrl("http", "/charset/iso-8859-1/41E90D0A"))}, 0, "A\xE9\r\n", ""},
      {{ToUtf8(PeerUrl("http", "/charset/utf-16/FFFE41000A00"))},
       0,
       std::string("\xFF\xFE\x41\0\n\0", 6),
       ""},
      {{"--proxy", "socks5://support:" + secret + "@127.0.0.1:" + Peer("socks5auth"),
        ToUtf8(PeerUrl("http", "/v/x"))},
       1,
       "",
       "rejected the user name or password"},
      {{"--proxy", "ftp://user:" + secret + "@127.0.0.1:21", "http://127.0.0.1/"},
       1,
       "",
       "The proxy address is not valid"},
      {{"--proxy", "socks4://u:" + secret + "@127.0.0.1:1080", "http://127.0.0.1/"},
       1,
       "",
       "The proxy address is not valid"},
      {{"--proxy", "http://127.0.0.1", "http://127.0.0.1/"},
       1,
       "",
       "The proxy address is not valid"},
      {{}, 2, "", "usage"},
      {{"--proxy"}, 2, "", "usage"},
      {{"--proxy", "http://127.0.0.1:1"}, 2, "", "usage"},
      {{"http://a/", "http://b/"}, 2, "", "usage"},
      {{"--check-version"}, 2, "", "usage"},
      {{"--check-version", "h", "http://a/"}, 2, "", "usage"},
      {{"--verbose", "http://a/"}, 2, "", "usage"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    ProxySettings() = TProxySettings();
    const TRun r = RunTool(c.Args);
    EXPECT_EQ(r.Code, c.Code) << r.Err;
    EXPECT_EQ(r.Out, c.Out);
    EXPECT_NE(r.Err.find(c.Err), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find(secret), std::string::npos) << r.Err;
  }
}

}  // namespace
}  // namespace vx
