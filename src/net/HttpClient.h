// THttpClient: one GET of an http:// address, directly, through an HTTP proxy or through a
// SOCKS 4, 4A or 5 proxy. Answers with a 2xx status come back with their body (as bytes and
// as text decoded by the Content-Type charset, UTF-8 otherwise); redirections are followed
// up to MaxRedirects times; every failure raises ENetError (EHttpProtocolError for another
// status) with a message that names the host, and the proxy when there is one. Proxy
// passwords go only to the proxy: never into a message.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "net/NetError.h"

namespace vx {

enum TSocksVersion : uint8_t { svNoSocks, svSocks4, svSocks4A, svSocks5 };
enum TSocksAuthentication : uint8_t { saNoAuthentication, saUsernamePassword };

// A SOCKS proxy. Host names are resolved where each protocol says: by us for SOCKS 4, by
// the proxy for 4A and 5. SOCKS 4 and 4A send Username as their user id.
struct TSocksInfo {
  std::u16string Host;
  uint16_t Port = 1080;
  TSocksVersion Version = svNoSocks;
  TSocksAuthentication Authentication = saNoAuthentication;
  std::u16string Username;
  std::u16string Password;
};

// An HTTP proxy; an empty ProxyServer means none. With a user name, requests carry
// Proxy-Authorization: Basic.
struct TProxyConnectionInfo {
  std::u16string ProxyServer;
  uint16_t ProxyPort = 80;
  std::u16string ProxyUsername;
  std::u16string ProxyPassword;
};

struct THttpResponse {
  std::u16string Url;  // the address that answered, after redirections
  int StatusCode = 0;
  std::string ReasonPhrase;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Bytes;
  std::u16string Text;
};

class THttpClient {
 public:
  TProxyConnectionInfo ProxyParams;
  // Not owned. A SOCKS proxy other than svNoSocks takes precedence over ProxyParams.
  const TSocksInfo* Socks = nullptr;

  // Milliseconds: to connect (to the server or proxy), to wait for any byte, and for the
  // whole request with its redirections (0: no limit).
  int ConnectTimeout = 30000;
  int ReadTimeout = 30000;
  int TotalTimeout = 0;
  // The largest body taken; a longer one fails the request.
  int64_t MaxBodySize = 16 * 1024 * 1024;
  int MaxRedirects = 5;
  // Runs between the short slices of every wait (see NetSocket.h).
  std::function<void()> OnWait;
  // Asked between the slices of every wait, name lookup included: true ends the request
  // with ENetError at once (its window was closed, say).
  std::function<bool()> IsCancelled;

  THttpResponse Get(const std::u16string& Url);
};

// The text of a body: decoded by the charset parameter of ContentType when the code-page
// table knows it, as UTF-8 otherwise.
std::u16string DecodeHttpText(const std::string& Bytes, const std::string& ContentType);

}  // namespace vx
