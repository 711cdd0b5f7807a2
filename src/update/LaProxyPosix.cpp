// Proxy discovery natively: the conventional proxy variables, turned into the entries the
// Windows settings hold and read by the same parser.
#include <cstdlib>

#include "net/HttpUrl.h"
#include "rtl/SysUtils.h"
#include "update/LaProxy.h"

namespace vx {

namespace {

std::string Variable(const char* Lower, const char* Upper) {
  const char* v = std::getenv(Lower);
  if (v == nullptr || *v == '\0') v = std::getenv(Upper);
  return v != nullptr ? std::string(v) : std::string();
}

// A proxy URL (a bare host:port counts as http://); false for anything else.
bool ParseProxyVariable(const std::string& Value, THttpUrl& Url) {
  if (Value.empty()) return false;
  const std::string text = Value.find("://") == std::string::npos ? "http://" + Value : Value;
  if (ParseHttpUrl(text, 0, Url)) return true;
  return ParseHttpUrl(text, text.compare(0, 5, "socks") == 0 ? 1080 : 80, Url);
}

}  // namespace

bool DiscoverProxy(uint8_t& Kind, std::u16string& Host, int32_t& Port) {
  std::u16string entries;
  uint8_t socksKind = pkSocks4;
  THttpUrl url;
  if (ParseProxyVariable(Variable("all_proxy", "ALL_PROXY"), url)) {
    if (url.Scheme == "http") {
      entries += FromUtf8(url.HostPort()) + u";";
    } else if (url.Scheme.compare(0, 5, "socks") == 0) {
      socksKind = url.Scheme == "socks4"    ? pkSocks4
                  : url.Scheme == "socks4a" ? pkSocks4A
                                            : pkSocks5;
      entries += u"socks=" + FromUtf8(url.HostPort()) + u";";
    }
  }
  if (ParseProxyVariable(Variable("http_proxy", "HTTP_PROXY"), url) && url.Scheme == "http")
    entries += u"http=" + FromUtf8(url.HostPort());
  const bool found = ParseProxyServer(entries, Kind, Host, Port);
  if (found && Kind == pkSocks4) Kind = socksKind;
  return found;
}

}  // namespace vx
