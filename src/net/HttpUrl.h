// Web addresses as the HTTP client and the proxy settings take them:
//   scheme "://" [user [":" password] "@"] host [":" port] [path ["?" query]] ["#" fragment]
// The host is a name, an IPv4 literal or an IPv6 literal in brackets. Everything is
// printable 7-bit text; percent escapes are kept as they are. The client escapes spaces and
// other bytes before it parses an address a person or a server gave.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

struct THttpUrl {
  std::string Scheme;  // lower case
  std::string User;
  std::string Password;
  std::string Host;  // without brackets
  uint16_t Port = 0;
  std::string PathAndQuery;  // "/" at least; no fragment

  // "host:port", with brackets around an IPv6 literal; for messages and the Host header.
  std::string HostPort() const;
};

// Parses an absolute address. DefaultPort applies when the address names none. False for
// anything that is not an address of that form: no scheme, an empty host, a port outside
// 1-65535, a malformed IPv6 literal, control characters or spaces.
bool ParseHttpUrl(std::string_view Text, uint16_t DefaultPort, THttpUrl& Url);

// The absolute address that Reference (a Location header: absolute, "//host/...",
// "/path", or relative to the base's directory) names from Base; "." and ".." segments
// are removed. The result is not checked: parse it.
std::string ResolveUrlReference(const THttpUrl& Base, std::string_view Reference);

// Dotted-decimal IPv4 literal (exactly four decimal parts 0-255).
bool ParseIPv4Literal(std::string_view Text, std::array<uint8_t, 4>& Address);
// IPv6 literal in text form (with "::" and an optional trailing dotted IPv4 part), no
// brackets, no zone.
bool ParseIPv6Literal(std::string_view Text, std::array<uint8_t, 16>& Address);

}  // namespace vx
