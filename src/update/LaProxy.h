// Proxy discovery and the HTTP client factory. The user's proxy is discovered once, on
// first use of the settings (at start-up), and every HTTP request of the setup goes through
// a client made by CreateHttpClient, so that it uses that proxy.
//
// Windows reads HKCU "\Software\Microsoft\Windows\CurrentVersion\Internet Settings" value
// "ProxyServer": "host:port" for every protocol, or ";"-separated "protocol=host:port"
// entries of which "http" and "socks" count. A "ProxyEnable" value of 0 beside it means
// the user switched the proxy off: no proxy then. The native build feeds the same parser
// from the http_proxy and all_proxy environment variables (URLs; a socks4a:// or socks5://
// all_proxy keeps its protocol).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "net/HttpClient.h"

namespace vx {

// ProxyKind values.
inline constexpr uint8_t pkHttp = 0;
inline constexpr uint8_t pkSocks4 = 1;
inline constexpr uint8_t pkSocks4A = 2;
inline constexpr uint8_t pkSocks5 = 3;

struct TProxySettings {
  bool UseProxy = true;
  std::u16string ProxyHost;  // empty: no proxy
  int32_t ProxyPort = 80;    // used as a 16-bit port
  uint8_t ProxyKind = pkHttp;
  std::u16string ProxyUser;
  // Kept in memory only: never logged, shown or written anywhere.
  std::u16string ProxyPassword;
};

// The process-wide settings; the first call discovers the proxy and fills them.
TProxySettings& ProxySettings();

// Host is the text up to the first ":" (a bracketed IPv6 literal up to its "]"), Port the
// number after it: 80 when it is missing, not a number or outside 1-65535.
void SplitHostPort(std::u16string_view Text, std::u16string& Host, int32_t& Port);

// Walks the entries of a "ProxyServer" value: an "http=" entry or a plain one gives an
// HTTP proxy and ends the walk; a "socks=" entry gives SOCKS 4 unless an HTTP entry follows;
// other protocols and empty entries are skipped. True when a proxy was found; otherwise
// Kind 0, Host "" and Port 80.
bool ParseProxyServer(std::u16string_view Text, uint8_t& Kind, std::u16string& Host, int32_t& Port);

// The user's proxy from the system's settings (see above). Never raises.
bool DiscoverProxy(uint8_t& Kind, std::u16string& Host, int32_t& Port);

// A new client configured from the settings: an HTTP proxy (kind 0, with user and password
// when a host is set) or the shared SOCKS settings (kinds 1-3), nothing when UseProxy is
// false or the kind is unknown.
std::unique_ptr<THttpClient> CreateHttpClient();

// The text of Url fetched by a client from CreateHttpClient, within kIncludeTimeout and
// kMaxIncludeBody; raises ENetError on any failure. For readers that include remote
// documents.
inline constexpr int kIncludeTimeout = 30000;
inline constexpr int64_t kMaxIncludeBody = 16 * 1024 * 1024;
std::u16string HttpGetText(const std::u16string& Url);

// Lets the XML reader fetch the URLs of documents read with external entities allowed
// through HttpGetText (it reads none otherwise). The setup calls it at start.
void UseHttpForXmlIncludes();

}  // namespace vx
