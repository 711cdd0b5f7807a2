#include "net/SocksProtocol.h"

#include <gtest/gtest.h>

namespace vx::socks {
namespace {

using namespace std::string_literals;

TEST(SocksProtocolTest, BuildsRequests) {
  EXPECT_EQ(Socks4Request({127, 0, 0, 1}, 8080, "", ""), "\x04\x01\x1f\x90\x7f\x00\x00\x01\x00"s);
  EXPECT_EQ(Socks4Request({10, 1, 2, 3}, 80, "me", ""), "\x04\x01\x00\x50\x0a\x01\x02\x03me\x00"s);
  EXPECT_EQ(Socks4Request({}, 80, "me", "host.test"),
            "\x04\x01\x00\x50\x00\x00\x00\x01me\x00host.test\x00"s);
  EXPECT_EQ(Socks5Greeting(false), "\x05\x01\x00"s);
  EXPECT_EQ(Socks5Greeting(true), "\x05\x02\x00\x02"s);
  EXPECT_EQ(Socks5PasswordRequest("user", "pw"), "\x01\x04user\x02pw"s);
  EXPECT_EQ(Socks5ConnectRequest("127.0.0.1", 80), "\x05\x01\x00\x01\x7f\x00\x00\x01\x00\x50"s);
  EXPECT_EQ(Socks5ConnectRequest("::1", 443),
            "\x05\x01\x00\x04"s + std::string(15, '\0') + "\x01\x01\xbb"s);
  EXPECT_EQ(Socks5ConnectRequest("localhost", 8080), "\x05\x01\x00\x03\x09localhost\x1f\x90"s);
}

TEST(SocksProtocolTest, RepliesAreReadToTheLengthTheySay) {
  using TParse = TReply (*)(std::string_view);
  struct TCase {
    const char* Name;
    TParse Parse;
    std::string Data;
    TReplyState State;
    size_t Length;
    int Code;
  };
  const TCase cases[] = {
      {"4: nothing yet", ParseSocks4Reply, "", TReplyState::Incomplete, 8, 0},
      {"4: granted", ParseSocks4Reply, "\x00\x5a\x00\x00\x00\x00\x00\x00"s, TReplyState::Complete,
       8, 90},
      {"4: rejected", ParseSocks4Reply, "\x00\x5b\x00\x00\x00\x00\x00\x00"s, TReplyState::Complete,
       8, 91},
      {"4: wrong version", ParseSocks4Reply, "\x04\x5a\x00\x00\x00\x00\x00\x00"s,
       TReplyState::Malformed, 0, 0},
      {"5 method: half", ParseSocks5Method, "\x05"s, TReplyState::Incomplete, 2, 0},
      {"5 method: password", ParseSocks5Method, "\x05\x02"s, TReplyState::Complete, 2, 2},
      {"5 method: none acceptable", ParseSocks5Method, "\x05\xff"s, TReplyState::Complete, 2, 0xff},
      {"5 method: version 4", ParseSocks5Method, "\x04\x00"s, TReplyState::Malformed, 0, 0},
      {"5 password: ok", ParseSocks5PasswordStatus, "\x01\x00"s, TReplyState::Complete, 2, 0},
      {"5 password: refused", ParseSocks5PasswordStatus, "\x01\x01"s, TReplyState::Complete, 2, 1},
      {"5 password: version 5", ParseSocks5PasswordStatus, "\x05\x00"s, TReplyState::Malformed, 0,
       0},
      {"5: first bytes", ParseSocks5Reply, "\x05\x00\x00"s, TReplyState::Incomplete, 5, 0},
      {"5: IPv4 short", ParseSocks5Reply, "\x05\x00\x00\x01\x7f"s, TReplyState::Incomplete, 10, 0},
      {"5: IPv4", ParseSocks5Reply, "\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x50"s,
       TReplyState::Complete, 10, 0},
      {"5: IPv6 short", ParseSocks5Reply, "\x05\x00\x00\x04\x00"s, TReplyState::Incomplete, 22, 0},
      {"5: name of 200 bytes, three sent", ParseSocks5Reply,
       "\x05\x00\x00\x03\xc8"
       "abc"s,
       TReplyState::Incomplete, 207, 0},
      {"5: name", ParseSocks5Reply, "\x05\x00\x00\x03\x02hi\x00\x50"s, TReplyState::Complete, 9, 0},
      {"5: refused", ParseSocks5Reply, "\x05\x05\x00\x01\x00\x00\x00\x00\x00\x00"s,
       TReplyState::Complete, 10, 5},
      {"5: refused without an address", ParseSocks5Reply, "\x05\x02\x00\x00\x00"s,
       TReplyState::Complete, 5, 2},
      {"5: unknown address type", ParseSocks5Reply, "\x05\x00\x00\x07\x00"s, TReplyState::Malformed,
       0, 0},
      {"5: version 4", ParseSocks5Reply, "\x04\x00\x00\x01\x00"s, TReplyState::Malformed, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TReply r = c.Parse(c.Data);
    EXPECT_EQ(r.State, c.State);
    EXPECT_EQ(r.Length, c.Length);
    EXPECT_EQ(r.Code, c.Code);
  }
}

}  // namespace
}  // namespace vx::socks
