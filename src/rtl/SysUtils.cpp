#include "rtl/SysUtils.h"

#include <limits>

#include "rtl/Exception.h"
#include "rtl/Format.h"

namespace vx {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

bool IsSpaceOrControl(char16_t c) {
  return c <= 0x20;
}

std::u16string Invalid(std::u16string_view s) {
  return Format(u"'%s' is not a valid integer value", {std::u16string(s)});
}

template <typename T>
bool TryParse(std::u16string_view s, T& value) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  int base = 10;
  if (i < s.size() && s[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  // Decimal values must fit the signed range; hexadecimal ones may fill the whole width
  // ($FFFFFFFF is -1), as with the platform's conversion.
  using U = std::make_unsigned_t<T>;
  const U limit = base == 16 && !negative ? std::numeric_limits<U>::max()
                  : negative              ? U(std::numeric_limits<T>::max()) + 1
                                          : U(std::numeric_limits<T>::max());
  U acc = 0;
  for (; i < s.size(); ++i) {
    const char16_t c = s[i];
    unsigned d;
    if (c >= u'0' && c <= u'9') {
      d = c - u'0';
    } else if (base == 16 && c >= u'a' && c <= u'f') {
      d = c - u'a' + 10;
    } else if (base == 16 && c >= u'A' && c <= u'F') {
      d = c - u'A' + 10;
    } else {
      return false;
    }
    if (acc > (limit - d) / base) return false;
    acc = acc * base + d;
  }
  value = negative ? static_cast<T>(U(0) - acc) : static_cast<T>(acc);
  return true;
}

}  // namespace

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::u16string FromUtf8(std::string_view s) {
  // Each maximal ill-formed subsequence becomes one U+FFFD, the usual practice: the lead
  // byte decides the length and the allowed range of the second byte (no overlong forms,
  // no surrogates, nothing beyond U+10FFFF).
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += c;
      ++i;
      continue;
    }
    int len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    }
    char32_t cp = c & (0x7F >> len);
    int k = 1;
    for (; k < len && i + k < s.size(); ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if (k == 1 ? (cc < lo || cc > hi) : (cc & 0xC0) != 0x80) break;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (len == 0 || k != len) {
      out += kReplacement;
      i += k;
      continue;
    }
    AppendUtf16(out, cp);
    i += len;
  }
  return out;
}

std::u16string FromAscii(std::string_view s) {
  std::u16string out(s.size(), u'\0');
  for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<unsigned char>(s[i]);
  return out;
}

std::u16string IntToStr(int64_t value) {
  const bool negative = value < 0;
  std::u16string digits = UIntToStr(negative ? uint64_t(0) - uint64_t(value) : uint64_t(value));
  return negative ? u"-" + digits : digits;
}

std::u16string UIntToStr(uint64_t value) {
  char16_t buf[24];
  char16_t* p = buf + 24;
  do {
    *--p = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  return std::u16string(p, buf + 24);
}

std::u16string IntToHex(uint64_t value, int digits) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string out;
  do {
    out.insert(out.begin(), kHex[value & 15]);
    value >>= 4;
  } while (value != 0);
  if (static_cast<int>(out.size()) < digits) out.insert(0, digits - out.size(), u'0');
  return out;
}

bool TryStrToInt(std::u16string_view s, int32_t& value) {
  return TryParse(s, value);
}
bool TryStrToInt64(std::u16string_view s, int64_t& value) {
  return TryParse(s, value);
}

int32_t StrToInt(std::u16string_view s) {
  int32_t v = 0;
  if (!TryParse(s, v)) throw EConvertError(Invalid(s));
  return v;
}

int64_t StrToInt64(std::u16string_view s) {
  int64_t v = 0;
  if (!TryParse(s, v)) throw EConvertError(Invalid(s));
  return v;
}

int32_t StrToIntDef(std::u16string_view s, int32_t def) {
  int32_t v = 0;
  return TryParse(s, v) ? v : def;
}

int64_t StrToInt64Def(std::u16string_view s, int64_t def) {
  int64_t v = 0;
  return TryParse(s, v) ? v : def;
}

char16_t CharUpper(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? c - 32 : c;
  if (c == 0xB5) return 0x39C;
  if (c == 0xFF) return 0x178;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A alternates upper/lower, with the block 0x139..0x148 and 0x179..0x17E
    // shifted by one.
    if (c == 0x131) return u'I';
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    if (c == 0x17F) return u'S';
    return (c & 1) ? c - 1 : c;
  }
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 32;
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  if (c >= 0x460 && c <= 0x4FF && c != 0x482 && !(c >= 0x483 && c <= 0x489)) {
    if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c : c - 1;
    return (c & 1) ? c - 1 : c;
  }
  return c;
}

char16_t CharLower(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130) return u'i';
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c == 0x17F) return c;
    return (c & 1) ? c : c + 1;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0x460 && c <= 0x4FF && c != 0x482 && !(c >= 0x483 && c <= 0x489)) {
    if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c + 1 : c;
    return (c & 1) ? c : c + 1;
  }
  return c;
}

std::u16string UpperCase(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out)
    if (c >= u'a' && c <= u'z') c -= 32;
  return out;
}

std::u16string LowerCase(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c += 32;
  return out;
}

std::u16string AnsiUpperCase(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = CharUpper(c);
  return out;
}

std::u16string AnsiLowerCase(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = CharLower(c);
  return out;
}

int CompareStr(std::u16string_view a, std::u16string_view b) {
  return a.compare(b);
}

int CompareText(std::u16string_view a, std::u16string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x -= 32;
    if (y >= u'a' && y <= u'z') y -= 32;
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

int AnsiCompareStr(std::u16string_view a, std::u16string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int AnsiCompareText(std::u16string_view a, std::u16string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = FoldCase(a[i]);
    const char16_t y = FoldCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool AnsiSameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && AnsiCompareText(a, b) == 0;
}

std::u16string Trim(std::u16string_view s) {
  return TrimRight(TrimLeft(s));
}

std::u16string TrimLeft(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && IsSpaceOrControl(s[i])) ++i;
  return std::u16string(s.substr(i));
}

std::u16string TrimRight(std::u16string_view s) {
  size_t n = s.size();
  while (n > 0 && IsSpaceOrControl(s[n - 1])) --n;
  return std::u16string(s.substr(0, n));
}

std::u16string StringReplaceAll(std::u16string_view s, std::u16string_view from,
                                std::u16string_view to) {
  if (from.empty()) return std::u16string(s);
  std::u16string out;
  size_t pos = 0;
  for (size_t hit; (hit = s.find(from, pos)) != std::u16string_view::npos; pos = hit + from.size())
    out.append(s.substr(pos, hit - pos)).append(to);
  out.append(s.substr(pos));
  return out;
}

}  // namespace vx
