#include "net/HttpClient.h"

#include <algorithm>
#include <exception>

#include "foundation/LaString.h"
#include "localization/LaCodePages.h"
#include "net/HttpResponseParser.h"
#include "net/HttpUrl.h"
#include "net/NetSocket.h"
#include "net/SocksProtocol.h"
#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"

namespace vx {

namespace {

constexpr size_t kReceiveBuffer = 16 * 1024;
// Longest name or user field a SOCKS request can carry in its length byte.
constexpr size_t kMaxSocksField = 255;

std::string Base64(std::string_view Data) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < Data.size(); i += 3) {
    const size_t n = std::min<size_t>(3, Data.size() - i);
    uint32_t v = 0;
    for (size_t k = 0; k < 3; ++k) v = (v << 8) | (k < n ? static_cast<uint8_t>(Data[i + k]) : 0u);
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return out;
}

// Bytes a browser would escape in an address typed by a person: spaces and non-ASCII.
std::string EscapeUrl(std::string_view Url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : Url) {
    const auto u = static_cast<unsigned char>(c);
    if (u == ' ' || u >= 0x7F) {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

int Seconds(int Milliseconds) {
  return (Milliseconds + 999) / 1000;
}

TNetClock::time_point After(int Milliseconds) {
  return TNetClock::now() + std::chrono::milliseconds(Milliseconds);
}

bool IsRedirect(int Status) {
  return Status == 301 || Status == 302 || Status == 303 || Status == 307 || Status == 308;
}

int MalformedDetail(THttpParseFault Fault) {
  switch (Fault) {
    case THttpParseFault::Header:
      return res::SHttpBadHeader;
    case THttpParseFault::HeadersTooLong:
      return res::SHttpHeadersTooLong;
    case THttpParseFault::ContentLength:
      return res::SHttpBadContentLength;
    case THttpParseFault::Chunk:
      return res::SHttpBadChunk;
    case THttpParseFault::TransferEncoding:
      return res::SHttpBadTransferEncoding;
    default:
      return res::SHttpBadStatusLine;
  }
}

int SocksReason(TSocksVersion Version, int Code) {
  if (Version != svSocks5) {
    if (Code == 91) return res::SSocks4Rejected;
    if (Code == 92 || Code == 93) return res::SSocks4Identd;
    return 0;
  }
  static constexpr int kReasons[] = {
      res::SSocksGeneralFailure,      res::SSocksNotAllowed,         res::SSocksNetworkUnreachable,
      res::SSocksHostUnreachable,     res::SSocksConnectionRefused,  res::SSocksTtlExpired,
      res::SSocksCommandNotSupported, res::SSocksAddressNotSupported};
  return Code >= 1 && Code <= 8 ? kReasons[Code - 1] : 0;
}

// One connection for one address: connect (through the proxy), ask, read the answer.
class TRequest {
 public:
  TRequest(const THttpClient& Client, const THttpUrl& Url, TNetClock::time_point TotalDeadline)
      : Client_(Client), Url_(Url), Target_(FromUtf8(Url.HostPort())), Total_(TotalDeadline) {
    if (Client.Socks != nullptr && Client.Socks->Version != svNoSocks) {
      Socks_ = Client.Socks;
      ProxyHost_ = ToUtf8(Socks_->Host);
      ProxyPort_ = Socks_->Port;
    } else if (!Client.ProxyParams.ProxyServer.empty()) {
      HttpProxy_ = true;
      ProxyHost_ = ToUtf8(Client.ProxyParams.ProxyServer);
      ProxyPort_ = Client.ProxyParams.ProxyPort;
    }
    if (!ProxyHost_.empty()) {
      THttpUrl proxy;
      proxy.Host = ProxyHost_;
      proxy.Port = ProxyPort_;
      ProxyLabel_ = FromUtf8(proxy.HostPort());
    }
  }

  bool ViaHttpProxy() const { return HttpProxy_; }
  const std::u16string& Target() const { return Target_; }
  const std::u16string& ProxyLabel() const { return ProxyLabel_; }

  // Message names the target; a request through a proxy also names the proxy.
  [[noreturn]] void Fail(std::u16string Message, int Status = 0) const {
    if (!ProxyLabel_.empty())
      Message += Format(LoadResString(res::SNetThroughProxy), {ProxyLabel_});
    if (Status != 0) throw EHttpProtocolError(std::move(Message), Status);
    throw ENetError(std::move(Message));
  }

  THttpResponseParser Run() {
    CheckCancelled();
    if (ProxyHost_.empty()) {
      Connect(Url_.Host, Url_.Port, Target_, false);
    } else {
      Connect(ProxyHost_, ProxyPort_, Format(LoadResString(res::SNetProxyServer), {ProxyLabel_}),
              true);
      if (Socks_ != nullptr) SocksHandshake();
    }
    SendAll(RequestText());
    THttpResponseParser parser(static_cast<uint64_t>(std::max<int64_t>(0, Client_.MaxBodySize)));
    char buffer[kReceiveBuffer];
    while (!parser.Done()) {
      const size_t n = ReceiveSome(buffer, sizeof buffer);
      if (n == 0) {
        if (parser.FinishAtClose()) break;
        if (parser.Fault() == THttpParseFault::None)
          Fail(Format(LoadResString(res::SNetClosed), {Target_}));
      } else {
        parser.Feed(std::string_view(buffer, n));
      }
      if (parser.Fault() == THttpParseFault::BodyTooLarge)
        Fail(Format(LoadResString(res::SNetBodyTooLarge), {Target_, Client_.MaxBodySize}));
      if (parser.Fault() != THttpParseFault::None)
        Fail(Format(LoadResString(res::SNetMalformed),
                    {Target_, LoadResString(MalformedDetail(parser.Fault()))}));
    }
    return parser;
  }

 private:
  TNetWait Wait(int Milliseconds) const {
    return {std::min(After(Milliseconds), Total_), [this] {
              if (Client_.OnWait) Client_.OnWait();
              CheckCancelled();
            }};
  }

  void CheckCancelled() const {
    if (Client_.IsCancelled && Client_.IsCancelled())
      Fail(Format(LoadResString(res::SNetCancelled), {Target_}));
  }

  [[noreturn]] void TimedOut(int Milliseconds) const {
    if (TNetClock::now() >= Total_)
      Fail(Format(LoadResString(res::SNetTotalTimeout), {Target_, Seconds(Client_.TotalTimeout)}));
    Fail(Format(LoadResString(res::SNetReadTimeout), {Target_, Seconds(Milliseconds)}));
  }

  // Connects to the first address of Host that answers. Failures to reach the proxy name
  // the proxy (Peer) and need no suffix.
  void Connect(const std::string& Host, uint16_t Port, const std::u16string& Peer, bool ToProxy) {
    std::vector<TNetAddress> addresses;
    std::u16string reason;
    const TNetWait wait = Wait(Client_.ConnectTimeout);
    const TNetResult found = ResolveHost(Host, Port, false, addresses, reason, wait);
    if (found != TNetResult::Ok) {
      if (found == TNetResult::TimedOut && TNetClock::now() >= Total_)
        TimedOut(Client_.ConnectTimeout);
      const std::u16string text =
          found == TNetResult::TimedOut
              ? Format(LoadResString(res::SNetResolveTimeout),
                       {FromUtf8(Host), Seconds(Client_.ConnectTimeout)})
              : Format(LoadResString(res::SNetResolveFailed), {FromUtf8(Host), reason});
      if (ToProxy) throw ENetError(text);
      Fail(text);
    }
    for (const TNetAddress& a : addresses) {
      const TNetResult r = Socket_.Connect(a, wait, reason);
      if (r == TNetResult::Ok) return;
      if (r == TNetResult::TimedOut) {
        if (TNetClock::now() >= Total_) TimedOut(Client_.ConnectTimeout);
        const std::u16string text =
            Format(LoadResString(res::SNetConnectTimeout), {Peer, Seconds(Client_.ConnectTimeout)});
        if (ToProxy) throw ENetError(text);
        Fail(text);
      }
    }
    const std::u16string text = Format(LoadResString(res::SNetConnectFailed), {Peer, reason});
    if (ToProxy) throw ENetError(text);
    Fail(text);
  }

  void SendAll(std::string_view Data) {
    std::u16string reason;
    const TNetResult r = Socket_.Send(Data, Wait(Client_.ReadTimeout), reason);
    if (r == TNetResult::TimedOut) TimedOut(Client_.ReadTimeout);
    if (r == TNetResult::Closed) Fail(Format(LoadResString(res::SNetClosed), {Target_}));
    if (r != TNetResult::Ok) Fail(Format(LoadResString(res::SNetSendFailed), {Target_, reason}));
  }

  // Some bytes, or 0 when the peer closed the connection.
  size_t ReceiveSome(char* Buffer, size_t Size, bool FromSocks = false) {
    std::u16string reason;
    size_t n = 0;
    const TNetResult r = Socket_.Receive(Buffer, Size, n, Wait(Client_.ReadTimeout), reason);
    if (r == TNetResult::TimedOut && FromSocks && TNetClock::now() < Total_)
      throw ENetError(
          Format(LoadResString(res::SSocksNoReply), {ProxyLabel_, Seconds(Client_.ReadTimeout)}));
    if (r == TNetResult::TimedOut) TimedOut(Client_.ReadTimeout);
    if (r == TNetResult::Failed)
      Fail(Format(LoadResString(res::SNetReceiveFailed), {Target_, reason}));
    return r == TNetResult::Closed ? 0 : n;
  }

  std::string RequestText() const {
    const std::string host = Url_.Port == 80 && Url_.Host.find(':') == std::string::npos ? Url_.Host
                             : Url_.Port == 80 ? "[" + Url_.Host + "]"
                                               : Url_.HostPort();
    std::string text = "GET ";
    text += HttpProxy_ ? "http://" + host + Url_.PathAndQuery : Url_.PathAndQuery;
    text += " HTTP/1.1\r\nHost: " + host +
            "\r\nAccept: */*\r\nUser-Agent: VexilonSetup\r\nConnection: close\r\n";
    const TProxyConnectionInfo& p = Client_.ProxyParams;
    if (HttpProxy_ && !p.ProxyUsername.empty())
      text += "Proxy-Authorization: Basic " +
              Base64(ToUtf8(p.ProxyUsername) + ":" + ToUtf8(p.ProxyPassword)) + "\r\n";
    text += "\r\n";
    return text;
  }

  // Reads one SOCKS reply, exactly as long as it says it is.
  template <class TParse>
  socks::TReply ReadReply(TParse Parse) {
    std::string data;
    while (true) {
      const socks::TReply reply = Parse(std::string_view(data));
      if (reply.State == socks::TReplyState::Malformed) SocksFail(res::SSocksBadReply);
      if (reply.State == socks::TReplyState::Complete) return reply;
      char buffer[kMaxSocksField + 8];
      const size_t n =
          ReceiveSome(buffer, std::min(sizeof buffer, reply.Length - data.size()), true);
      if (n == 0) SocksFail(res::SSocksBadReply);
      data.append(buffer, n);
    }
  }

  [[noreturn]] void SocksFail(int Id) const {
    throw ENetError(Format(LoadResString(Id), {ProxyLabel_}));
  }

  [[noreturn]] void SocksRefused(int Code) const {
    const int reason = SocksReason(Socks_->Version, Code);
    throw ENetError(Format(LoadResString(res::SSocksRefused),
                           {ProxyLabel_, Target_,
                            reason != 0 ? LoadResString(reason)
                                        : Format(LoadResString(res::SSocksUnknownReply), {Code})}));
  }

  void SocksHandshake() {
    const TSocksInfo& s = *Socks_;
    const std::string user = ToUtf8(s.Username);
    std::array<uint8_t, 4> v4;
    std::array<uint8_t, 16> v6;
    const bool isV4 = ParseIPv4Literal(Url_.Host, v4);
    const bool isV6 = !isV4 && ParseIPv6Literal(Url_.Host, v6);
    if (s.Version == svSocks4 || s.Version == svSocks4A) {
      if (isV6) Fail(Format(LoadResString(res::SSocks4NeedsIPv4), {Target_}));
      if (user.size() > kMaxSocksField || user.find('\0') != std::string::npos)
        SocksFail(res::SSocksFieldTooLong);
      std::string name;
      if (!isV4 && s.Version == svSocks4A) {
        if (Url_.Host.size() > kMaxSocksField) SocksFail(res::SSocksFieldTooLong);
        name = Url_.Host;
      } else if (!isV4) {
        // SOCKS 4 carries an address only: the name is resolved here.
        std::vector<TNetAddress> addresses;
        std::u16string reason;
        const TNetWait wait = Wait(Client_.ConnectTimeout);
        const TNetResult found = ResolveHost(Url_.Host, Url_.Port, true, addresses, reason, wait);
        if (found == TNetResult::TimedOut) {
          if (TNetClock::now() >= Total_) TimedOut(Client_.ConnectTimeout);
          Fail(Format(LoadResString(res::SNetResolveTimeout),
                      {FromUtf8(Url_.Host), Seconds(Client_.ConnectTimeout)}));
        }
        if (found != TNetResult::Ok) {
          std::vector<TNetAddress> any;
          std::u16string ignored;
          if (ResolveHost(Url_.Host, Url_.Port, false, any, ignored, wait) == TNetResult::Ok)
            Fail(Format(LoadResString(res::SSocks4NeedsIPv4), {Target_}));
          Fail(Format(LoadResString(res::SNetResolveFailed), {FromUtf8(Url_.Host), reason}));
        }
        std::copy_n(addresses[0].Bytes.begin(), 4, v4.begin());
      }
      SendAll(socks::Socks4Request(v4, Url_.Port, user, name));
      const socks::TReply reply = ReadReply(socks::ParseSocks4Reply);
      if (reply.Code != socks::kSocks4Granted) SocksRefused(reply.Code);
      return;
    }
    const bool withPassword = s.Authentication == saUsernamePassword;
    SendAll(socks::Socks5Greeting(withPassword));
    const socks::TReply method = ReadReply(socks::ParseSocks5Method);
    if (method.Code == socks::kMethodPassword && withPassword) {
      const std::string password = ToUtf8(s.Password);
      if (user.size() > kMaxSocksField || password.size() > kMaxSocksField)
        SocksFail(res::SSocksFieldTooLong);
      SendAll(socks::Socks5PasswordRequest(user, password));
      if (ReadReply(socks::ParseSocks5PasswordStatus).Code != 0) SocksFail(res::SSocksAuthFailed);
    } else if (method.Code != socks::kMethodNone) {
      SocksFail(res::SSocksNoMethod);
    }
    if (!isV4 && !isV6 && Url_.Host.size() > kMaxSocksField) SocksFail(res::SSocksFieldTooLong);
    SendAll(socks::Socks5ConnectRequest(Url_.Host, Url_.Port));
    const socks::TReply reply = ReadReply(socks::ParseSocks5Reply);
    if (reply.Code != 0) SocksRefused(reply.Code);
  }

  const THttpClient& Client_;
  const THttpUrl& Url_;
  const std::u16string Target_;
  const TNetClock::time_point Total_;
  const TSocksInfo* Socks_ = nullptr;
  bool HttpProxy_ = false;
  std::string ProxyHost_;
  uint16_t ProxyPort_ = 0;
  std::u16string ProxyLabel_;
  TNetSocket Socket_;
};

// An address given by a person or a Location header, ready for a request.
THttpUrl ParseRequestUrl(const std::string& Text, const TRequest* From) {
  const std::string escaped = EscapeUrl(Text);
  THttpUrl url;
  if (!ParseHttpUrl(escaped, 80, url)) {
    const std::u16string message = Format(LoadResString(res::SNetBadUrl), {FromUtf8(Text)});
    if (From != nullptr) From->Fail(message);
    throw ENetError(message);
  }
  if (url.Scheme != "http") {
    const std::u16string message =
        Format(LoadResString(res::SNetUnsupportedScheme), {FromUtf8(Text)});
    if (From != nullptr) From->Fail(message);
    throw ENetError(message);
  }
  return url;
}

}  // namespace

THttpResponse THttpClient::Get(const std::u16string& Url) {
  THttpUrl url = ParseRequestUrl(ToUtf8(Url), nullptr);
  const TNetClock::time_point total =
      TotalTimeout > 0 ? After(TotalTimeout) : TNetClock::time_point::max();
  for (int redirects = 0;; ++redirects) {
    TRequest request(*this, url, total);
    const THttpResponseParser answer = request.Run();
    const int status = answer.StatusCode();
    const std::string location = answer.Header("Location");
    if (IsRedirect(status) && !location.empty()) {
      if (redirects >= MaxRedirects)
        request.Fail(
            Format(LoadResString(res::SNetTooManyRedirects), {request.Target(), MaxRedirects}));
      url = ParseRequestUrl(ResolveUrlReference(url, location), &request);
      continue;
    }
    if (status < 200 || status > 299) {
      if (status == 407 && request.ViaHttpProxy())
        throw EHttpProtocolError(
            Format(LoadResString(res::SProxyAuthRequired), {request.ProxyLabel()}), status);
      request.Fail(Format(LoadResString(res::SNetHttpStatus),
                          {request.Target(), status, FromUtf8(answer.ReasonPhrase())}),
                   status);
    }
    THttpResponse response;
    response.Url = FromUtf8(url.Scheme + "://" + url.HostPort() + url.PathAndQuery);
    response.StatusCode = status;
    response.ReasonPhrase = answer.ReasonPhrase();
    response.Headers = answer.Headers();
    response.Bytes = answer.Body();
    response.Text = DecodeHttpText(response.Bytes, answer.Header("Content-Type"));
    return response;
  }
}

std::u16string DecodeHttpText(const std::string& Bytes, const std::string& ContentType) {
  // The charset parameter, unquoted.
  std::u16string charset;
  const std::u16string type = LowerCase(FromUtf8(ContentType));
  size_t pos = type.find(u';');
  while (pos != std::u16string::npos) {
    size_t start = pos + 1;
    while (start < type.size() && (type[start] == u' ' || type[start] == u'\t')) ++start;
    const size_t end = type.find(u';', start);
    const std::u16string param = Trim(type.substr(start, end - start));
    if (param.compare(0, 8, u"charset=") == 0) {
      charset = param.substr(8);
      if (charset.size() >= 2 && charset.front() == u'"' && charset.back() == u'"')
        charset = charset.substr(1, charset.size() - 2);
      break;
    }
    pos = end;
  }
  if (charset.empty() || charset == u"utf-8" || charset == u"utf8" || charset == u"us-ascii")
    return FromUtf8(Bytes);
  if (charset.compare(0, 6, u"utf-16") == 0) {
    // "utf-16" alone: the byte-order mark says, big-endian without one.
    std::string_view bytes = Bytes;
    bool little = charset == u"utf-16le";
    if (charset == u"utf-16" && bytes.size() >= 2) {
      const auto b0 = static_cast<uint8_t>(bytes[0]);
      const auto b1 = static_cast<uint8_t>(bytes[1]);
      if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
        little = b0 == 0xFF;
        bytes.remove_prefix(2);
      }
    }
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const auto a = static_cast<uint8_t>(bytes[i]);
      const auto b = static_cast<uint8_t>(bytes[i + 1]);
      text += static_cast<char16_t>(little ? (b << 8) | a : (a << 8) | b);
    }
    return text;
  }
  const int32_t codePage = CodePageDatas().CodePageId(charset);
  if (codePage > 0 && codePage != 65001) {
    try {
      std::u16string text = TLaString::ToUnicode(Bytes, static_cast<uint32_t>(codePage));
      if (!text.empty() || Bytes.empty()) return text;
    } catch (const Exception&) {
      // A charset the system cannot convert: read it as UTF-8 like an unnamed one.
    }
  }
  return FromUtf8(Bytes);
}

}  // namespace vx
