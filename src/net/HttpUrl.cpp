#include "net/HttpUrl.h"

#include <vector>

namespace vx {

namespace {

bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Letters, digits and the few marks names and IPv4 literals use.
bool IsHostChar(char c) {
  return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_';
}

bool ParsePort(std::string_view Text, uint16_t& Port) {
  if (Text.empty() || Text.size() > 5) return false;
  uint32_t value = 0;
  for (char c : Text) {
    if (!IsDigit(c)) return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value < 1 || value > 65535) return false;
  Port = static_cast<uint16_t>(value);
  return true;
}

// The path with "." and ".." segments removed; a ".." above the root stays at the root.
std::string RemoveDotSegments(std::string_view Path) {
  std::vector<std::string_view> out;
  size_t pos = 1;  // past the leading "/"
  bool trailingSlash = false;
  while (pos <= Path.size()) {
    size_t end = Path.find('/', pos);
    if (end == std::string_view::npos) end = Path.size();
    const std::string_view segment = Path.substr(pos, end - pos);
    trailingSlash = false;
    if (segment == ".") {
      trailingSlash = true;
    } else if (segment == "..") {
      if (!out.empty()) out.pop_back();
      trailingSlash = true;
    } else {
      out.push_back(segment);
    }
    pos = end + 1;
  }
  std::string result;
  for (const std::string_view s : out) {
    result += '/';
    result += s;
  }
  if (trailingSlash || result.empty()) result += '/';
  return result;
}

}  // namespace

std::string THttpUrl::HostPort() const {
  const bool v6 = Host.find(':') != std::string::npos;
  return (v6 ? "[" + Host + "]" : Host) + ":" + std::to_string(Port);
}

bool ParseIPv4Literal(std::string_view Text, std::array<uint8_t, 4>& Address) {
  size_t part = 0;
  size_t pos = 0;
  while (part < 4) {
    size_t digits = 0;
    unsigned value = 0;
    while (pos < Text.size() && IsDigit(Text[pos]) && digits < 4) {
      value = value * 10 + static_cast<unsigned>(Text[pos] - '0');
      ++pos;
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    Address[part++] = static_cast<uint8_t>(value);
    if (part < 4) {
      if (pos >= Text.size() || Text[pos] != '.') return false;
      ++pos;
    }
  }
  return pos == Text.size();
}

bool ParseIPv6Literal(std::string_view Text, std::array<uint8_t, 16>& Address) {
  // Groups before and after "::" are collected apart and joined at the end.
  uint8_t head[16] = {};
  uint8_t tail[16] = {};
  size_t headLen = 0;
  size_t tailLen = 0;
  bool compressed = false;
  size_t pos = 0;
  if (Text.substr(0, 2) == "::") {
    compressed = true;
    pos = 2;
  }
  while (pos < Text.size()) {
    uint8_t* out = compressed ? tail : head;
    size_t& len = compressed ? tailLen : headLen;
    // A dotted IPv4 part may close the address.
    const size_t next = Text.find(':', pos);
    const std::string_view rest = Text.substr(pos);
    if (next == std::string_view::npos && rest.find('.') != std::string_view::npos) {
      std::array<uint8_t, 4> v4;
      if (!ParseIPv4Literal(rest, v4) || len + 4 > 16) return false;
      for (uint8_t b : v4) out[len++] = b;
      pos = Text.size();
      break;
    }
    size_t digits = 0;
    unsigned value = 0;
    while (pos < Text.size() && HexValue(Text[pos]) >= 0 && digits < 5) {
      value = value * 16 + static_cast<unsigned>(HexValue(Text[pos]));
      ++pos;
      ++digits;
    }
    if (digits == 0 || digits > 4 || len + 2 > 16) return false;
    out[len++] = static_cast<uint8_t>(value >> 8);
    out[len++] = static_cast<uint8_t>(value & 0xFF);
    if (pos == Text.size()) break;
    if (Text[pos] != ':') return false;
    ++pos;
    if (pos < Text.size() && Text[pos] == ':') {
      if (compressed) return false;
      compressed = true;
      ++pos;
    } else if (pos == Text.size()) {
      return false;  // a single trailing ":"
    }
  }
  if (headLen + tailLen > (compressed ? 14u : 16u)) return false;
  if (!compressed && headLen != 16) return false;
  Address.fill(0);
  for (size_t i = 0; i < headLen; ++i) Address[i] = head[i];
  for (size_t i = 0; i < tailLen; ++i) Address[16 - tailLen + i] = tail[i];
  return true;
}

bool ParseHttpUrl(std::string_view Text, uint16_t DefaultPort, THttpUrl& Url) {
  for (char c : Text) {
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F)
      return false;
  }
  const size_t colon = Text.find("://");
  if (colon == std::string_view::npos || colon == 0) return false;
  THttpUrl url;
  for (char c : Text.substr(0, colon)) {
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
    url.Scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  std::string_view rest = Text.substr(colon + 3);
  const size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view tail =
      authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view userInfo = authority.substr(0, at);
    const size_t sep = userInfo.find(':');
    url.User = std::string(userInfo.substr(0, sep));
    if (sep != std::string_view::npos) url.Password = std::string(userInfo.substr(sep + 1));
    authority = authority.substr(at + 1);
  }
  std::string_view portText;
  bool hasPort = false;
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    url.Host = std::string(authority.substr(1, close - 1));
    std::array<uint8_t, 16> v6;
    if (!ParseIPv6Literal(url.Host, v6)) return false;
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return false;
      portText = after.substr(1);
      hasPort = true;
    }
  } else {
    const size_t sep = authority.find(':');
    url.Host = std::string(authority.substr(0, sep));
    if (sep != std::string_view::npos) {
      portText = authority.substr(sep + 1);
      hasPort = true;
    }
    for (char c : url.Host) {
      if (!IsHostChar(c)) return false;
    }
  }
  if (url.Host.empty()) return false;
  if (hasPort) {
    if (!ParsePort(portText, url.Port)) return false;
  } else {
    if (DefaultPort == 0) return false;
    url.Port = DefaultPort;
  }
  const size_t hash = tail.find('#');
  tail = tail.substr(0, hash);
  if (tail.empty() || tail[0] == '?') {
    url.PathAndQuery = "/" + std::string(tail);
  } else {
    url.PathAndQuery = std::string(tail);
  }
  Url = std::move(url);
  return true;
}

std::string ResolveUrlReference(const THttpUrl& Base, std::string_view Reference) {
  Reference = Reference.substr(0, Reference.find('#'));
  // An absolute reference: a scheme before the first "/", "?" or ":".
  const size_t colon = Reference.find(':');
  if (colon != std::string_view::npos && colon > 0 && Reference.find_first_of("/?") > colon) {
    bool scheme = IsAlpha(Reference[0]);
    for (size_t i = 0; i < colon && scheme; ++i) {
      const char c = Reference[i];
      scheme = IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.';
    }
    if (scheme) return std::string(Reference);
  }
  const std::string origin = Base.Scheme + "://" + Base.HostPort();
  if (Reference.substr(0, 2) == "//") return Base.Scheme + ":" + std::string(Reference);
  const std::string_view basePath =
      std::string_view(Base.PathAndQuery).substr(0, Base.PathAndQuery.find('?'));
  if (Reference.empty()) return origin + Base.PathAndQuery;
  if (Reference[0] == '?') return origin + std::string(basePath) + std::string(Reference);
  const size_t query = Reference.find('?');
  const std::string_view refPath = Reference.substr(0, query);
  const std::string_view refQuery =
      query == std::string_view::npos ? std::string_view() : Reference.substr(query);
  std::string merged;
  if (!refPath.empty() && refPath[0] == '/') {
    merged = std::string(refPath);
  } else {
    merged = std::string(basePath.substr(0, basePath.rfind('/') + 1)) + std::string(refPath);
  }
  return origin + RemoveDotSegments(merged) + std::string(refQuery);
}

}  // namespace vx
