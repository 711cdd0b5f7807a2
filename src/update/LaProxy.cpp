#include "update/LaProxy.h"

#include "foundation/LaParser.h"
#include "rtl/SysUtils.h"
#include "xml/LaXmlEntities.h"

namespace vx {

TProxySettings& ProxySettings() {
  static TProxySettings settings = [] {
    TProxySettings s;
    uint8_t kind = pkHttp;
    std::u16string host;
    int32_t port = 80;
    DiscoverProxy(kind, host, port);
    s.ProxyKind = kind;
    s.ProxyHost = host;
    s.ProxyPort = port;
    return s;
  }();
  return settings;
}

void SplitHostPort(std::u16string_view Text, std::u16string& Host, int32_t& Port) {
  size_t colon;
  if (!Text.empty() && Text[0] == u'[' && Text.find(u']') != std::u16string_view::npos) {
    const size_t close = Text.find(u']');
    Host = std::u16string(Text.substr(1, close - 1));
    colon =
        close + 1 < Text.size() && Text[close + 1] == u':' ? close + 1 : std::u16string_view::npos;
  } else {
    colon = Text.find(u':');
    Host = std::u16string(Text.substr(0, colon));
  }
  Port = 80;
  int32_t value = 0;
  if (colon != std::u16string_view::npos && TryStrToInt(Text.substr(colon + 1), value) &&
      value >= 1 && value <= 65535)
    Port = value;
}

bool ParseProxyServer(std::u16string_view Text, uint8_t& Kind, std::u16string& Host,
                      int32_t& Port) {
  Kind = pkHttp;
  Host.clear();
  Port = 80;
  bool found = false;
  TLaWideParser parser{std::u16string(Text), u';'};
  while (!parser.Eof()) {
    const std::u16string entry = parser.NextToken();
    if (entry.empty()) continue;
    const size_t eq = entry.find(u'=');
    std::u16string_view address = entry;
    if (eq != std::u16string::npos) {
      const std::u16string_view protocol = std::u16string_view(entry).substr(0, eq);
      address = std::u16string_view(entry).substr(eq + 1);
      if (SameText(protocol, u"socks")) {
        Kind = pkSocks4;
        SplitHostPort(address, Host, Port);
        found = true;
        continue;
      }
      if (!SameText(protocol, u"http")) continue;
    }
    Kind = pkHttp;
    SplitHostPort(address, Host, Port);
    return true;
  }
  return found;
}

std::unique_ptr<THttpClient> CreateHttpClient() {
  auto client = std::make_unique<THttpClient>();
  const TProxySettings& s = ProxySettings();
  if (!s.UseProxy) return client;
  if (s.ProxyKind == pkHttp) {
    client->ProxyParams.ProxyServer = s.ProxyHost;
    if (!s.ProxyHost.empty()) {
      client->ProxyParams.ProxyPort = static_cast<uint16_t>(s.ProxyPort);
      client->ProxyParams.ProxyUsername = s.ProxyUser;
      client->ProxyParams.ProxyPassword = s.ProxyPassword;
    }
  } else if (s.ProxyKind >= pkSocks4 && s.ProxyKind <= pkSocks5) {
    // One SOCKS settings object serves every client for the rest of the process.
    static TSocksInfo socks;
    socks.Host = s.ProxyHost;
    socks.Port = static_cast<uint16_t>(s.ProxyPort);
    socks.Version = s.ProxyKind == pkSocks4    ? svSocks4
                    : s.ProxyKind == pkSocks4A ? svSocks4A
                                               : svSocks5;
    socks.Authentication = s.ProxyUser.empty() ? saNoAuthentication : saUsernamePassword;
    socks.Username = s.ProxyUser;
    socks.Password = s.ProxyPassword;
    client->Socks = &socks;
  }
  return client;
}

std::u16string HttpGetText(const std::u16string& Url) {
  std::unique_ptr<THttpClient> client = CreateHttpClient();
  client->TotalTimeout = kIncludeTimeout;
  client->MaxBodySize = kMaxIncludeBody;
  return client->Get(Url).Text;
}

void UseHttpForXmlIncludes() {
  TLaXmlEntities::SetUrlFetcher(&HttpGetText);
}

}  // namespace vx
