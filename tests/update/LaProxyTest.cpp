#include "update/LaProxy.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include "common/ProcessLock.h"
#else
#include <stdlib.h>

#include <optional>
#endif

#include "UpdateTestUtil.h"
#include "rtl/Streams.h"
#include "rtl/SysUtils.h"
#include "xml/LaXmlFile.h"

namespace vx {
namespace {

using updatetest::TUpdateTest;

TEST(LaProxyTest, SplitHostPortFallsBackToPort80) {
  const std::tuple<const char16_t*, const char16_t*, int32_t> cases[] = {
      {u"proxy:8080", u"proxy", 8080}, {u"proxy", u"proxy", 80}, {u"proxy:", u"proxy", 80},
      {u"proxy:http", u"proxy", 80},   {u"p:1:2", u"p", 80},     {u"p:0", u"p", 80},
      {u"p:65536", u"p", 80},          {u"p:-1", u"p", 80},      {u"p:65535", u"p", 65535},
      {u"[::1]:3128", u"::1", 3128},   {u"[::1]", u"::1", 80},   {u":81", u"", 81},
  };
  for (const auto& [text, host, port] : cases) {
    SCOPED_TRACE(ToUtf8(text));
    std::u16string h = u"stale";
    int32_t p = -5;
    SplitHostPort(text, h, p);
    EXPECT_EQ(h, host);
    EXPECT_EQ(p, port);
  }
}

// What a discovery should give.
struct TProxyFound {
  bool Found;
  uint8_t Kind;
  const char16_t* Host;
  int32_t Port;
};

// Runs Discover with stale outputs and checks all it gives.
template <class TDiscover>
void ExpectProxy(const TProxyFound& Expected, TDiscover Discover) {
  uint8_t kind = 9;
  std::u16string host = u"stale";
  int32_t port = 0;
  EXPECT_EQ(Discover(kind, host, port), Expected.Found);
  EXPECT_EQ(kind, Expected.Kind);
  EXPECT_EQ(host, Expected.Host);
  EXPECT_EQ(port, Expected.Port);
}

struct TServerCase {
  const char16_t* Text;
  TProxyFound Expected;
};

// "ProxyServer" values and what they give, as the Internet settings write them.
const TServerCase kServerCases[] = {
    {u"proxy:8080", {true, pkHttp, u"proxy", 8080}},
    {u"ftp=f:21;socks=s:1080", {true, pkSocks4, u"s", 1080}},
    {u"socks=s:1080;http=h:3128", {true, pkHttp, u"h", 3128}},
    {u"http=h:3128;socks=s:1080", {true, pkHttp, u"h", 3128}},
    {u"https=s:443", {false, pkHttp, u"", 80}},
    {u"proxy", {true, pkHttp, u"proxy", 80}},
    {u"HTTP=h:1;https=x:2", {true, pkHttp, u"h", 1}},
    {u"Socks=s:9", {true, pkSocks4, u"s", 9}},
    {u"https=s:443;plain:81", {true, pkHttp, u"plain", 81}},
    {u";;socks=s:1080;;", {true, pkSocks4, u"s", 1080}},
    {u";proxy:3128", {true, pkHttp, u"proxy", 3128}},
    {u"proxy:99999", {true, pkHttp, u"proxy", 80}},
    {u"", {false, pkHttp, u"", 80}},
    {u";;", {false, pkHttp, u"", 80}},
};

TEST(LaProxyTest, ProxyServerEntriesFollowTheWalk) {
  for (const TServerCase& c : kServerCases) {
    SCOPED_TRACE(ToUtf8(c.Text));
    ExpectProxy(c.Expected, [&](uint8_t& kind, std::u16string& host, int32_t& port) {
      return ParseProxyServer(c.Text, kind, host, port);
    });
  }
}

TEST_F(TUpdateTest, CreateHttpClientSetsWhatTheSettingsSay) {
  struct TCase {
    const char* Name;
    TProxySettings Settings;
    std::u16string HttpHost;
    uint16_t HttpPort;
    bool HttpUser;
    TSocksVersion Socks;
    TSocksAuthentication Auth;
  };
  const TCase cases[] = {
      {"no proxy", {true, u"", 8080, pkHttp, u"u", u"p"}, u"", 80, false, svNoSocks, {}},
      {"HTTP", {true, u"h", 3128, pkHttp, u"u", u"p"}, u"h", 3128, true, svNoSocks, {}},
      {"switched off", {false, u"h", 3128, pkHttp, u"", u""}, u"", 80, false, svNoSocks, {}},
      {"SOCKS 4",
       {true, u"s", 1080, pkSocks4, u"", u""},
       u"",
       80,
       false,
       svSocks4,
       saNoAuthentication},
      {"SOCKS 4A",
       {true, u"s", 1080, pkSocks4A, u"", u""},
       u"",
       80,
       false,
       svSocks4A,
       saNoAuthentication},
      {"SOCKS 5 with a user",
       {true, u"s", 1081, pkSocks5, u"u", u"p"},
       u"",
       80,
       false,
       svSocks5,
       saUsernamePassword},
      {"unknown kind", {true, u"s", 1080, 7, u"", u""}, u"", 80, false, svNoSocks, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ProxySettings() = c.Settings;
    const std::unique_ptr<THttpClient> client = CreateHttpClient();
    EXPECT_EQ(client->ProxyParams.ProxyServer, c.HttpHost);
    EXPECT_EQ(client->ProxyParams.ProxyPort, c.HttpPort);
    EXPECT_EQ(client->ProxyParams.ProxyUsername, c.HttpUser ? u"u" : u"");
    EXPECT_EQ(client->ProxyParams.ProxyPassword, c.HttpUser ? u"p" : u"");
    if (c.Socks == svNoSocks) {
      EXPECT_EQ(client->Socks, nullptr);
      continue;
    }
    ASSERT_NE(client->Socks, nullptr);
    EXPECT_EQ(client->Socks->Version, c.Socks);
    EXPECT_EQ(client->Socks->Host, u"s");
    EXPECT_EQ(client->Socks->Port, c.Settings.ProxyPort);
    EXPECT_EQ(client->Socks->Authentication, c.Auth);
    EXPECT_EQ(client->Socks->Username, c.Settings.ProxyUser);
    EXPECT_EQ(client->Socks->Password, c.Settings.ProxyPassword);
    // One SOCKS settings object serves every client.
    EXPECT_EQ(CreateHttpClient()->Socks, client->Socks);
  }
}

TEST_F(TUpdateTest, HttpGetTextGoesThroughTheFactorysProxy) {
  updatetest::UseProxyPeer(updatetest::kProxyPeers[2]);
  EXPECT_EQ(HttpGetText(nettest::PeerUrl("http", "/v/included", "localhost")), u"included");
  ProxySettings().ProxyPort = nettest::PeerPort("closed");
  EXPECT_THROW(HttpGetText(nettest::PeerUrl("http", "/v/included")), ENetError);
}

TEST_F(TUpdateTest, RemoteXmlIncludesComeThroughTheFactorysClient) {
  const TLaXmlUrlFetcher saved = TLaXmlEntities::SetUrlFetcher(nullptr);
  UseHttpForXmlIncludes();
  struct TCase {
    std::string Path;
    std::u16string Value;
  } cases[] = {
      {"/v/remote", u"remote"},
      // A failed fetch includes nothing.
      {"/status/404", u""},
  };
  for (const updatetest::TProxyPeer& proxy :
       {updatetest::kProxyPeers[0], updatetest::kProxyPeers[1], updatetest::kProxyPeers[2]}) {
    SCOPED_TRACE(proxy.Name);
    updatetest::UseProxyPeer(proxy);
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Path);
      const std::string doc = "<!DOCTYPE r [<!ENTITY e SYSTEM '" +
                              ToUtf8(nettest::PeerUrl("http", c.Path, "localhost")) +
                              "'>]><r>[&e;]</r>";
      TReadOnlyMemoryStream stream(doc.data(), static_cast<int64_t>(doc.size()));
      TLaXmlFile xml;
      xml.Options.Include(xoAllowExternalEntities);
      xml.LoadFromStream(stream);
      EXPECT_EQ(xml.Root()->Value, u"[" + c.Value + u"]");
    }
  }
  TLaXmlEntities::SetUrlFetcher(saved);
}

#ifdef _WIN32

// The real registry of the test's private Wine prefix. Every test process of the run shares
// it, so one test at a time holds the key: two cases side by side read each other's proxy.
class TInternetSettings {
 public:
  TInternetSettings() : Lock_(L"VexilonTest.InternetSettings") {
    RegCreateKeyExW(HKEY_CURRENT_USER,
                    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", 0, nullptr,
                    0, KEY_ALL_ACCESS, nullptr, &Key_, nullptr);
    Clear();
  }
  ~TInternetSettings() {
    Clear();
    RegCloseKey(Key_);
  }
  void Clear() {
    RegDeleteValueW(Key_, L"ProxyServer");
    RegDeleteValueW(Key_, L"ProxyEnable");
  }
  void SetServer(const std::u16string& Text) {
    RegSetValueExW(Key_, L"ProxyServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(Text.c_str()),
                   static_cast<DWORD>((Text.size() + 1) * sizeof(char16_t)));
  }
  void SetEnable(DWORD Value) {
    RegSetValueExW(Key_, L"ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Value),
                   sizeof Value);
  }
  void SetEnableBinary(const std::string& Bytes) {
    RegSetValueExW(Key_, L"ProxyEnable", 0, REG_BINARY, reinterpret_cast<const BYTE*>(Bytes.data()),
                   static_cast<DWORD>(Bytes.size()));
  }
  void SetEnableText() {
    RegSetValueExW(Key_, L"ProxyEnable", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"x"), 4);
  }

 private:
  test::TProcessLock Lock_;
  HKEY Key_ = nullptr;
};

TEST(LaProxyWinTest, DiscoversTheUsersProxyFromTheRegistry) {
  TInternetSettings reg;
  for (const TServerCase& c : kServerCases) {
    SCOPED_TRACE(ToUtf8(c.Text));
    reg.Clear();
    reg.SetServer(c.Text);
    ExpectProxy(c.Expected, DiscoverProxy);
  }
}

TEST(LaProxyWinTest, AProxySwitchedOffIsNotDiscovered) {
  TInternetSettings reg;
  struct TCase {
    const char* Name;
    int Enable;  // -1: no value, -2: not a number, -3: binary data
    bool Found;
    std::string Binary;
  };
  const TCase cases[] = {{"no switch", -1, true, ""},
                         {"switched on", 1, true, ""},
                         {"switched off", 0, false, ""},
                         {"switched off as binary data", -3, false, std::string(4, '\0')},
                         {"switched on as binary data", -3, true, std::string("\1\0\0\0", 4)},
                         {"unreadable switch", -2, true, ""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    reg.Clear();
    reg.SetServer(u"corporate:8080");
    if (c.Enable >= 0) reg.SetEnable(static_cast<DWORD>(c.Enable));
    if (c.Enable == -2) reg.SetEnableText();
    if (c.Enable == -3) reg.SetEnableBinary(c.Binary);
    uint8_t kind = 9;
    std::u16string host;
    int32_t port = 0;
    EXPECT_EQ(DiscoverProxy(kind, host, port), c.Found);
    EXPECT_EQ(host, c.Found ? u"corporate" : u"");
    EXPECT_EQ(port, c.Found ? 8080 : 80);
  }
  reg.Clear();
  SCOPED_TRACE("no ProxyServer value");
  ExpectProxy({false, pkHttp, u"", 80}, DiscoverProxy);
}

#else

// The conventional variables, set for one case and restored after.
class TProxyEnvironment {
 public:
  static constexpr const char* kNames[] = {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"};
  TProxyEnvironment() {
    for (const char* n : kNames) {
      const char* v = getenv(n);
      Saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(n);
    }
  }
  ~TProxyEnvironment() {
    for (const auto& [n, v] : Saved_) {
      if (v) {
        setenv(n.c_str(), v->c_str(), 1);
      } else {
        unsetenv(n.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string> > > Saved_;
};

TEST(LaProxyPosixTest, DiscoversTheProxyFromTheEnvironment) {
  struct TCase {
    const char* HttpProxy;
    const char* AllProxy;
    TProxyFound Expected;
  };
  const TCase cases[] = {
      {nullptr, nullptr, {false, pkHttp, u"", 80}},
      {"http://proxy:3128/", nullptr, {true, pkHttp, u"proxy", 3128}},
      {"proxy:8080", nullptr, {true, pkHttp, u"proxy", 8080}},
      {"http://user:secret@proxy", nullptr, {true, pkHttp, u"proxy", 80}},
      {nullptr, "socks5://gate:1081", {true, pkSocks5, u"gate", 1081}},
      {nullptr, "socks4a://gate", {true, pkSocks4A, u"gate", 1080}},
      {nullptr, "socks4://gate:9", {true, pkSocks4, u"gate", 9}},
      {"http://h:1", "socks5://gate:2", {true, pkHttp, u"h", 1}},
      {nullptr, "http://[::1]:8080", {true, pkHttp, u"::1", 8080}},
      {"ftp://nope:21", nullptr, {false, pkHttp, u"", 80}},
      {"not a url", nullptr, {false, pkHttp, u"", 80}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.HttpProxy ? c.HttpProxy : "-") + " " +
                 (c.AllProxy ? c.AllProxy : "-"));
    TProxyEnvironment env;
    if (c.HttpProxy) setenv("http_proxy", c.HttpProxy, 1);
    if (c.AllProxy) setenv("ALL_PROXY", c.AllProxy, 1);
    ExpectProxy(c.Expected, DiscoverProxy);
  }
}

#endif

}  // namespace
}  // namespace vx
