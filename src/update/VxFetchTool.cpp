#include "update/VxFetchTool.h"

#include <new>

#include "net/HttpUrl.h"
#include "net/NetError.h"
#include "res/LaStrings.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "update/LaProxy.h"
#include "update/UpdateCheck.h"

namespace vx {

namespace {

constexpr char kUsage[] =
    "usage: vxfetch [--proxy URL] URL\n"
    "       vxfetch [--proxy URL] --check-version HOST[:PORT]\n"
    "proxy URL: http://[user:pass@]host:port, socks4://host:port, socks4a://host:port,\n"
    "           socks5://[user:pass@]host:port\n";

int Usage(std::ostream& Err) {
  Err << kUsage;
  return 2;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// User names and passwords may carry "@" or ":" escaped as %XX.
std::u16string Unescape(const std::string& Text) {
  std::string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '%' && i + 2 < Text.size() && HexDigit(Text[i + 1]) >= 0 &&
        HexDigit(Text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(Text[i + 1]) * 16 + HexDigit(Text[i + 2]));
      i += 2;
    } else {
      out += Text[i];
    }
  }
  return FromUtf8(out);
}

// Puts the proxy of Text into the process-wide settings; false when it is not one.
bool UseProxyUrl(const std::u16string& Text) {
  const std::string text = ToUtf8(Text);
  THttpUrl url;
  if (!ParseHttpUrl(text, 0, url)) return false;
  TProxySettings& s = ProxySettings();
  if (url.Scheme == "http") {
    s.ProxyKind = pkHttp;
  } else if (url.Scheme == "socks4") {
    s.ProxyKind = pkSocks4;
  } else if (url.Scheme == "socks4a") {
    s.ProxyKind = pkSocks4A;
  } else if (url.Scheme == "socks5") {
    s.ProxyKind = pkSocks5;
  } else {
    return false;
  }
  // SOCKS 4 knows no password: a user there is only its user id.
  if (!url.Password.empty() && (s.ProxyKind == pkSocks4 || s.ProxyKind == pkSocks4A)) return false;
  s.UseProxy = true;
  s.ProxyHost = FromUtf8(url.Host);
  s.ProxyPort = url.Port;
  s.ProxyUser = Unescape(url.User);
  s.ProxyPassword = Unescape(url.Password);
  return true;
}

}  // namespace

int RunVxFetch(const std::vector<std::u16string>& Args, std::ostream& Out, std::ostream& Err) {
  std::u16string proxy;
  bool hasProxy = false;
  bool checkVersion = false;
  std::u16string operand;
  bool hasOperand = false;
  for (size_t i = 0; i < Args.size(); ++i) {
    if (Args[i] == u"--proxy" && !hasProxy) {
      if (++i == Args.size()) return Usage(Err);
      proxy = Args[i];
      hasProxy = true;
    } else if (Args[i] == u"--check-version" && !checkVersion && !hasOperand) {
      if (++i == Args.size()) return Usage(Err);
      checkVersion = true;
      operand = Args[i];
      hasOperand = true;
    } else if (!hasOperand && Args[i].compare(0, 2, u"--") != 0) {
      operand = Args[i];
      hasOperand = true;
    } else {
      return Usage(Err);
    }
  }
  if (!hasOperand) return Usage(Err);

  try {
    if (hasProxy && !UseProxyUrl(proxy)) {
      Err << "vxfetch: " << ToUtf8(LoadResString(res::SNetBadProxyUrl)) << '\n';
      return 1;
    }
    if (checkVersion) {
      SetWebHost(operand);
      int major = 0;
      int minor = 0;
      int build = 0;
      const int result = CheckVersion(major, minor, build, false);
      Out << "result=" << result << " version=" << major << '.' << minor << '.' << build << '\n';
      Out.flush();
      return result == cvFailed ? 1 : 0;
    }
    const THttpResponse response = CreateHttpClient()->Get(operand);
    // The bytes as the server sent them, to compare with the file it serves.
    Out << response.Bytes;
    Out.flush();
    return 0;
  } catch (const Exception& e) {
    Err << "vxfetch: " << ToUtf8(e.Message()) << '\n';
  } catch (const std::bad_alloc&) {
    Err << "vxfetch: out of memory\n";
  }
  return 1;
}

}  // namespace vx
