#include "net/HttpUrl.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(HttpUrlTest, ParsesTheFormsTheClientAndTheProxySettingsUse) {
  struct TCase {
    const char* Text;
    const char* Scheme;
    const char* User;
    const char* Password;
    const char* Host;
    uint16_t Port;
    const char* Path;
  };
  const TCase cases[] = {
      {"http://example.test/_inc/version.htm", "http", "", "", "example.test", 80,
       "/_inc/version.htm"},
      {"HTTP://Host:8080", "http", "", "", "Host", 8080, "/"},
      {"http://h?q=1#frag", "http", "", "", "h", 80, "/?q=1"},
      {"http://127.0.0.1:65535/a/b?c", "http", "", "", "127.0.0.1", 65535, "/a/b?c"},
      {"http://[::1]:81/x", "http", "", "", "::1", 81, "/x"},
      {"http://[2001:db8::7]/", "http", "", "", "2001:db8::7", 80, "/"},
      {"socks5://u%40x:p:w@proxy:1080", "socks5", "u%40x", "p:w", "proxy", 1080, "/"},
      {"http://user@proxy:3128", "http", "user", "", "proxy", 3128, "/"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    THttpUrl url;
    ASSERT_TRUE(ParseHttpUrl(c.Text, 80, url));
    EXPECT_EQ(url.Scheme, c.Scheme);
    EXPECT_EQ(url.User, c.User);
    EXPECT_EQ(url.Password, c.Password);
    EXPECT_EQ(url.Host, c.Host);
    EXPECT_EQ(url.Port, c.Port);
    EXPECT_EQ(url.PathAndQuery, c.Path);
  }
  THttpUrl url;
  ASSERT_TRUE(ParseHttpUrl("http://[::1]:8080/", 80, url));
  EXPECT_EQ(url.HostPort(), "[::1]:8080");
}

TEST(HttpUrlTest, RefusesWhatIsNoAddress) {
  for (const char* text :
       {"", "example.test/x", "://h", "http://", "http://:80/", "http://h:0/", "http://h:65536/",
        "http://h:8x/", "http://h:/", "http://[::1/", "http://[::1]x/", "http://[1:2]/",
        "http://h h/", "http://h/\x01", "http://ex\xc3\xa4mple/", "ht tp://h/", "http://h%41/"}) {
    SCOPED_TRACE(text);
    THttpUrl url;
    EXPECT_FALSE(ParseHttpUrl(text, 80, url));
  }
  THttpUrl url;
  EXPECT_FALSE(ParseHttpUrl("socks5://proxy", 0, url)) << "no default port asked for";
}

TEST(HttpUrlTest, ResolvesLocationReferences) {
  THttpUrl base;
  ASSERT_TRUE(ParseHttpUrl("http://h:8080/a/b/c?q", 80, base));
  const std::pair<const char*, const char*> cases[] = {
      {"http://other/x", "http://other/x"},  {"https://other/x", "https://other/x"},
      {"//other:81/y", "http://other:81/y"}, {"/root", "http://h:8080/root"},
      {"d", "http://h:8080/a/b/d"},          {"../d?x=1", "http://h:8080/a/d?x=1"},
      {"../../../../d", "http://h:8080/d"},  {"./", "http://h:8080/a/b/"},
      {"?z", "http://h:8080/a/b/c?z"},       {"", "http://h:8080/a/b/c?q"},
      {"d#frag", "http://h:8080/a/b/d"},     {"a:b/c", "a:b/c"},
      {"x/y:z", "http://h:8080/a/b/x/y:z"},
  };
  for (const auto& [reference, expected] : cases) {
    SCOPED_TRACE(reference);
    EXPECT_EQ(ResolveUrlReference(base, reference), expected);
  }
}

TEST(HttpUrlTest, ReadsAddressLiterals) {
  std::array<uint8_t, 4> v4;
  ASSERT_TRUE(ParseIPv4Literal("127.0.0.1", v4));
  EXPECT_EQ(v4, (std::array<uint8_t, 4>{127, 0, 0, 1}));
  for (const char* bad :
       {"127.0.0", "127.0.0.1.", "256.0.0.1", "1..2.3", "a.b.c.d", "1.2.3.4 ", "0001.2.3.4", ""})
    EXPECT_FALSE(ParseIPv4Literal(bad, v4)) << bad;

  struct TCase {
    const char* Text;
    std::array<uint8_t, 16> Bytes;
  };
  const TCase cases[] = {
      {"::1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"::", {}},
      {"2001:db8::ff00:42:8329",
       {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0xff, 0x00, 0x00, 0x42, 0x83, 0x29}},
      {"1:2:3:4:5:6:7:8", {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}},
      {"fe80::", {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"::ffff:127.0.0.1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1}},
  };
  for (const TCase& c : cases) {
    std::array<uint8_t, 16> v6;
    ASSERT_TRUE(ParseIPv6Literal(c.Text, v6)) << c.Text;
    EXPECT_EQ(v6, c.Bytes) << c.Text;
  }
  for (const char* bad :
       {"", ":", ":1", "1:", "1:::2", "1::2::3", "12345::", "1:2:3:4:5:6:7:8:9", "1:2:3:4:5:6:7",
        "1:2:3:4:5:6:7::8", "::g", "::1.2.3", "::1.2.3.4:5", "1:2:3:4:5:6:7:1.2.3.4"}) {
    std::array<uint8_t, 16> v6;
    EXPECT_FALSE(ParseIPv6Literal(bad, v6)) << bad;
  }
}

}  // namespace
}  // namespace vx
