// The bytes of SOCKS 4, 4A and 5 (with the user name/password method): requests built from
// their fields and replies checked as they arrive. The parsers never read past what a reply
// may hold: each answers how many bytes the whole reply takes, so the caller reads exactly
// that much and the connection's next byte belongs to the tunnelled stream.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx::socks {

enum class TReplyState {
  Incomplete,  // read up to Length bytes in all, then parse again
  Complete,    // the reply takes Length bytes; Code holds its answer
  Malformed,
};

struct TReply {
  TReplyState State = TReplyState::Incomplete;
  size_t Length = 0;
  int Code = 0;
};

// SOCKS 4 reply codes.
inline constexpr int kSocks4Granted = 90;
// SOCKS 5 method numbers.
inline constexpr int kMethodNone = 0x00;
inline constexpr int kMethodPassword = 0x02;
inline constexpr int kNoAcceptableMethod = 0xFF;

// SOCKS 4 CONNECT to Address, or SOCKS 4A CONNECT to HostName (sent to the proxy to
// resolve) when HostName is not empty. UserId must not contain a zero byte.
std::string Socks4Request(const std::array<uint8_t, 4>& Address, uint16_t Port,
                          std::string_view UserId, std::string_view HostName);
// 8 bytes: version 0, the code (Code), port and address (ignored).
TReply ParseSocks4Reply(std::string_view Data);

// The greeting: no authentication, and user name/password when WithPassword.
std::string Socks5Greeting(bool WithPassword);
// 2 bytes: version 5 and the method chosen (Code).
TReply ParseSocks5Method(std::string_view Data);
// User name/password request; both at most 255 bytes (the caller checks).
std::string Socks5PasswordRequest(std::string_view User, std::string_view Password);
// 2 bytes: version 1 and the status (Code, 0 for success).
TReply ParseSocks5PasswordStatus(std::string_view Data);
// CONNECT to Host: an IPv4 or IPv6 literal goes as an address, a name (at most 255 bytes,
// the caller checks) goes to the proxy to resolve.
std::string Socks5ConnectRequest(std::string_view Host, uint16_t Port);
// Version 5, the reply code (Code, 0 for success), a reserved byte, then the bound address
// by its type (IPv4, name with its length byte, IPv6) and port.
TReply ParseSocks5Reply(std::string_view Data);

}  // namespace vx::socks
