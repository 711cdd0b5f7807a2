// Requests to the loopback peers of peers.py: the test web server, hostile servers and real
// proxies.
#include "net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>

#include "NetPeers.h"
#include "rtl/SysUtils.h"

namespace vx {
namespace {

using namespace nettest;

// A failure must come well within these bounds: the tests set short time-outs.
constexpr auto kQuick = std::chrono::seconds(8);

struct TFailure {
  std::string Message;
  int Status = -1;  // -1: no failure at all
};

TFailure Fail(THttpClient& Client, const std::u16string& Url) {
  const auto start = std::chrono::steady_clock::now();
  TFailure f;
  try {
    Client.Get(Url);
  } catch (const EHttpProtocolError& e) {
    f = {e.what(), e.StatusCode};
  } catch (const ENetError& e) {
    f = {e.what(), 0};
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, kQuick) << ToUtf8(Url);
  return f;
}

THttpClient QuickClient() {
  THttpClient c;
  c.ConnectTimeout = 2000;
  c.ReadTimeout = 1000;
  c.MaxBodySize = 1024 * 1024;
  return c;
}

TEST(HttpClientTest, GetsBodiesOfEveryFramingAndFollowsRedirects) {
  struct TCase {
    std::u16string Url;
    std::u16string Text;
    std::string FinalPath;
  };
  const TCase cases[] = {
      {PeerUrl("http", "/v/hello"), u"hello", "/v/hello"},
      {PeerUrl("http", "/v/by%20name", "localhost"), u"by name", "/v/by%20name"},
      {PeerUrl("http6", "/v/six", "[::1]"), u"six", "/v/six"},
      {PeerUrl("http", "/chunked/in%20small%20chunks"), u"in small chunks", ""},
      {PeerUrl("http", "/close/to%20the%20end"), u"to the end", ""},
      {PeerUrl("http", "/redirect/4/v%2Fafter-five"), u"after-five", "/v/after-five"},
      {PeerUrl("http", "/absredirect/v/absolute"), u"absolute", "/v/absolute"},
      {PeerUrl("http", "/charset/ISO-8859-1/e4f6fc"), u"\u00e4\u00f6\u00fc", ""},
      {PeerUrl("http", "/charset/windows-1252/80"), u"\u20ac", ""},
      {PeerUrl("http", "/charset/utf-16le/41002000ac20"), u"A \u20ac", ""},
      {PeerUrl("http", "/charset/UTF-16/feff0041"), u"A", ""},
      {PeerUrl("http", "/charset/utf-16/20ac"), u"\u20ac", ""},
      {PeerUrl("http", "/charset/%22utf-8%22/c3a4"), u"\u00e4", ""},
      {PeerUrl("http", "/charset/x-no-such-set/c3a4"), u"\u00e4", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Url));
    THttpClient client = QuickClient();
    const THttpResponse r = client.Get(c.Url);
    EXPECT_EQ(r.StatusCode, 200);
    EXPECT_EQ(r.Text, c.Text);
    if (!c.FinalPath.empty()) {
      EXPECT_NE(ToUtf8(r.Url).find(c.FinalPath), std::string::npos) << ToUtf8(r.Url);
    }
  }
}

TEST(HttpClientTest, SendsAPlainGetThatClosesTheConnection) {
  THttpClient client = QuickClient();
  const std::string echo = client.Get(PeerUrl("http", "/echo?x=1")).Bytes;
  EXPECT_EQ(echo.rfind("GET /echo?x=1 HTTP/1.1\n", 0), 0u) << echo;
  EXPECT_NE(echo.find("Host: 127.0.0.1:" + Peer("http") + "\n"), std::string::npos) << echo;
  EXPECT_NE(echo.find("Connection: close\n"), std::string::npos) << echo;
  EXPECT_EQ(echo.find("Proxy-Authorization"), std::string::npos) << echo;
}

TEST(HttpClientTest, EveryFailureNamesTheHost) {
  const std::string web = "127.0.0.1:" + Peer("http");
  const std::string hostile = "127.0.0.1:" + Peer("hostile");
  const std::string closed = "127.0.0.1:" + Peer("closed");
  struct TCase {
    std::u16string Url;
    int Status;
    std::string Expected;
  };
  const TCase cases[] = {
      {PeerUrl("http", "/status/404"), 404, web + " answered 404 Not Found"},
      {PeerUrl("http", "/status/500"), 500, web + " answered 500"},
      {PeerUrl("http", "/loop"), 0, web + " redirected more than 5 times"},
      {PeerUrl("http", "/redirect/5/v%2Fsix"), 0, "redirected more than 5 times"},
      {PeerUrl("closed", "/"), 0, "Could not connect to " + closed},
      {u"http://", 0, "\"http://\" is not a valid web address"},
      {u"https://127.0.0.1/", 0, "\"https://127.0.0.1/\" is not an http:// address"},
      {PeerUrl("hostile", "/garbage"), 0, hostile + " sent a malformed answer"},
      {PeerUrl("hostile", "/huge-length"), 0, "The answer of " + hostile + " is larger than"},
      {PeerUrl("hostile", "/chunk-overflow"), 0, hostile + " sent a malformed answer"},
      {PeerUrl("hostile", "/bad-chunk"), 0, hostile + " sent a malformed answer"},
      {PeerUrl("hostile", "/short"), 0, hostile + " closed the connection"},
#ifndef _WIN32
      // A reset cuts the answer short, whether its length was stated or not. (Wine hands
      // a reset to the program as an orderly close, so it is seen only natively.)
      {PeerUrl("hostile", "/reset-close"), 0, "Could not receive the answer of " + hostile},
      {PeerUrl("hostile", "/reset-length"), 0, "Could not receive the answer of " + hostile},
#endif
      {PeerUrl("hostile", "/endless-body"), 0, "The answer of " + hostile + " is larger than"},
      {PeerUrl("hostile", "/endless-headers"), 0, hostile + " sent a malformed answer"},
      {PeerUrl("hostile", "/nothing"), 0, hostile + " sent nothing for 1 seconds"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Url));
    THttpClient client = QuickClient();
    const TFailure f = Fail(client, c.Url);
    EXPECT_EQ(f.Status, c.Status);
    EXPECT_NE(f.Message.find(c.Expected), std::string::npos) << f.Message;
  }
}

TEST(HttpClientTest, TheWholeRequestHasATimeLimit) {
  THttpClient client = QuickClient();
  client.TotalTimeout = 300;
  const TFailure f = Fail(client, PeerUrl("http", "/slow/3000/late"));
  EXPECT_NE(f.Message.find("did not complete its answer within 1 seconds"), std::string::npos)
      << f.Message;
}

TEST(HttpClientTest, WaitsRunTheWaitHook) {
  THttpClient client = QuickClient();
  int calls = 0;
  client.OnWait = [&calls] { ++calls; };
  EXPECT_EQ(client.Get(PeerUrl("http", "/slow/400/done")).Text, u"done");
  // 400 ms in slices of at most 50 ms.
  EXPECT_GE(calls, 4);
}

struct TProxyCase {
  const char* Name;
  TSocksVersion Socks;  // svNoSocks: the HTTP proxy
  const char* Port;
  bool Password;
};

const TProxyCase kProxies[] = {
    {"tinyproxy (HTTP)", svNoSocks, "tinyproxy", false},
    {"microsocks (SOCKS 5)", svSocks5, "socks5", false},
    {"microsocks (SOCKS 5, password)", svSocks5, "socks5auth", true},
    {"danted (SOCKS 4)", svSocks4, "socks4", false},
    {"IO::Socket::Socks (SOCKS 4A)", svSocks4A, "socks4a", false},
};

// A client set up for one of the proxies; Socks must outlive it.
THttpClient ProxyClient(const TProxyCase& P, TSocksInfo& Socks) {
  THttpClient client = QuickClient();
  if (P.Socks == svNoSocks) {
    client.ProxyParams.ProxyServer = u"127.0.0.1";
    client.ProxyParams.ProxyPort = PeerPort(P.Port);
  } else {
    Socks.Host = u"127.0.0.1";
    Socks.Port = PeerPort(P.Port);
    Socks.Version = P.Socks;
    if (P.Password) {
      Socks.Authentication = saUsernamePassword;
      Socks.Username = PeerU("socks5user");
      Socks.Password = PeerU("socks5password");
    }
    client.Socks = &Socks;
  }
  return client;
}

TEST(HttpClientTest, GetsThroughEveryProxyKind) {
  for (const TProxyCase& p : kProxies) {
    for (const char* host : {"127.0.0.1", "localhost"}) {
      SCOPED_TRACE(std::string(p.Name) + " to " + host);
      TSocksInfo socks;
      THttpClient client = ProxyClient(p, socks);
      EXPECT_EQ(client.Get(PeerUrl("http", "/chunked/through%20the%20proxy", host)).Text,
                u"through the proxy");
      EXPECT_EQ(client.Get(PeerUrl("http", "/redirect/1/v%2Fmoved", host)).Text, u"moved");
    }
  }
  // An IPv6 target through the proxies that can name one.
  for (const TProxyCase& p : {kProxies[0], kProxies[1]}) {
    SCOPED_TRACE(p.Name);
    TSocksInfo socks;
    THttpClient client = ProxyClient(p, socks);
    EXPECT_EQ(client.Get(PeerUrl("http6", "/v/six", "[::1]")).Text, u"six");
  }
}

TEST(HttpClientTest, ProxyFailuresNameTheProxyAndNeverThePassword) {
  const std::string closed = "127.0.0.1:" + Peer("closed");
  const std::u16string target = PeerUrl("http", "/v/x");
  const std::string password = "not-the-" + Peer("socks5password");
  struct TCase {
    const char* Name;
    TSocksVersion Version;
    std::string Port;
    TSocksAuthentication Auth;
    std::u16string Url;
    std::string Expected;
  };
  const TCase cases[] = {
      {"wrong password", svSocks5, "socks5auth", saUsernamePassword, target,
       "The SOCKS proxy 127.0.0.1:" + Peer("socks5auth") + " rejected the user name or password"},
      {"password needed", svSocks5, "socks5auth", saNoAuthentication, target,
       "accepts none of the offered authentication methods"},
      {"reply lies about its length", svSocks5, "lyingsocks", saNoAuthentication, target,
       "The SOCKS proxy 127.0.0.1:" + Peer("lyingsocks") +
           " did not complete its reply within 1 seconds"},
      {"SOCKS 4 to a closed port", svSocks4, "socks4", saNoAuthentication, PeerUrl("closed", "/"),
       "The SOCKS proxy 127.0.0.1:" + Peer("socks4") + " refused the connection to " + closed +
           ": request rejected or failed"},
      {"SOCKS 4 to an IPv6 address", svSocks4, "socks4", saNoAuthentication,
       PeerUrl("http6", "/", "[::1]"), "A SOCKS 4 proxy reaches IPv4 addresses only"},
      {"SOCKS 5 to a closed port", svSocks5, "socks5", saNoAuthentication, PeerUrl("closed", "/"),
       "refused the connection to " + closed},
      {"no proxy there", svSocks5, "closed", saUsernamePassword, target,
       "Could not connect to the proxy server " + closed},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THttpClient client = QuickClient();
    TSocksInfo socks;
    socks.Host = u"127.0.0.1";
    socks.Port = PeerPort(c.Port);
    socks.Version = c.Version;
    socks.Authentication = c.Auth;
    socks.Username = PeerU("socks5user");
    socks.Password = FromUtf8(password);
    client.Socks = &socks;
    const TFailure f = Fail(client, c.Url);
    EXPECT_NE(f.Message.find(c.Expected), std::string::npos) << f.Message;
    EXPECT_EQ(f.Message.find(password), std::string::npos) << f.Message;
  }
}

TEST(HttpClientTest, HttpProxyGetsTheWholeAddressAndBasicCredentials) {
  // The test web server plays the proxy here: it shows what a proxy receives.
  THttpClient client = QuickClient();
  client.ProxyParams.ProxyServer = u"127.0.0.1";
  client.ProxyParams.ProxyPort = PeerPort("http");
  const std::u16string url = PeerUrl("http", "/proxyauth");
  const TFailure denied = Fail(client, url);
  EXPECT_EQ(denied.Status, 407);
  EXPECT_NE(denied.Message.find("The proxy server 127.0.0.1:" + Peer("http") +
                                " asks for a user name and password"),
            std::string::npos)
      << denied.Message;

  client.ProxyParams.ProxyUsername = u"Aladdin";
  client.ProxyParams.ProxyPassword = u"open sesame";
  const std::string echo = client.Get(url).Bytes;
  EXPECT_EQ(echo.rfind("GET " + ToUtf8(url) + " HTTP/1.1\n", 0), 0u) << echo;
  EXPECT_NE(echo.find("Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\n"),
            std::string::npos)
      << echo;

  // A failure behind a real proxy names the target and the proxy.
  TSocksInfo unused;
  THttpClient viaTiny = ProxyClient(kProxies[0], unused);
  const TFailure f = Fail(viaTiny, PeerUrl("http", "/status/404"));
  EXPECT_EQ(f.Status, 404);
  EXPECT_NE(f.Message.find("127.0.0.1:" + Peer("http") +
                           " answered 404 Not Found (through the "
                           "proxy server 127.0.0.1:" +
                           Peer("tinyproxy") + ")"),
            std::string::npos)
      << f.Message;
}

}  // namespace
}  // namespace vx
