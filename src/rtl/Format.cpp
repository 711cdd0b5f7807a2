#include "rtl/Format.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "rtl/Exception.h"

namespace vx {

namespace {

// Widths and precisions beyond this are refused: they come from broken (or hostile) format
// texts and would only make us allocate huge strings.
constexpr int kMaxWidth = 1 << 20;
// A double carries no more than this many significant decimal digits worth printing; the
// conversions round from 18 digits, as the platform's extended conversion does.
constexpr int kMaxDigits = 18;
constexpr int kDefaultGeneralDigits = 15;

[[noreturn]] void ThrowFormatError(std::u16string_view format) {
  std::u16string message;
  message.reserve(format.size() + 50);
  message += u"Format '";
  message += format;
  message += u"' invalid or incompatible with argument";
  throw EConvertError(std::move(message));
}

char16_t AsciiUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

// Integer kinds, with the platform's view of negative numbers as unsigned: a value that fits
// 32 bits is a 32-bit two's complement, anything else a 64-bit one.
uint64_t AsUnsigned(const TVarRec& arg) {
  if (arg.Kind == TVarRec::TKind::Unsigned || arg.Int >= 0) return arg.UInt;
  if (arg.Int >= INT32_MIN) return static_cast<uint32_t>(static_cast<int32_t>(arg.Int));
  return arg.UInt;
}

bool IsIntegerKind(const TVarRec& arg) {
  return arg.Kind == TVarRec::TKind::Integer || arg.Kind == TVarRec::TKind::Unsigned;
}

// Appends `value` in base 10 or 16 with at least `minDigits` digits (zero-padded).
void AppendDigits(std::u16string& out, uint64_t value, unsigned base, int minDigits) {
  char16_t buf[64];
  int n = 0;
  do {
    const unsigned d = static_cast<unsigned>(value % base);
    buf[n++] = static_cast<char16_t>(d < 10 ? u'0' + d : u'A' + d - 10);
    value /= base;
  } while (value != 0);
  for (int i = n; i < minDigits; ++i) out += u'0';
  while (n > 0) out += buf[--n];
}

// A finite double as up to 18 significant decimal digits: value = 0.Digits * 10^Exponent.
// No digits means zero.
struct TDecimal {
  char Digits[kMaxDigits + 2];
  int Count = 0;
  int Exponent = 0;
  bool Negative = false;
};

TDecimal ToDecimal(double value) {
  TDecimal d;
  d.Negative = std::signbit(value);
  // to_chars is locale independent and exact; "d.<17 digits>e<sign><digits>".
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                 std::chars_format::scientific, kMaxDigits - 1);
  const char* p = buf;
  d.Digits[d.Count++] = *p++;
  if (p < res.ptr && *p == '.') ++p;
  while (p < res.ptr && *p >= '0' && *p <= '9' && d.Count < kMaxDigits) d.Digits[d.Count++] = *p++;
  while (p < res.ptr && *p != 'e') ++p;
  int exp = 0;
  bool expNegative = false;
  if (p < res.ptr) ++p;
  if (p < res.ptr && (*p == '+' || *p == '-')) expNegative = *p++ == '-';
  while (p < res.ptr) exp = exp * 10 + (*p++ - '0');
  d.Exponent = (expNegative ? -exp : exp) + 1;
  while (d.Count > 0 && d.Digits[d.Count - 1] == '0') --d.Count;
  if (d.Count == 0) d.Exponent = 0;
  return d;
}

// Keeps `keep` significant digits, rounding half away from zero; drops trailing zeros.
void RoundDecimal(TDecimal& d, int keep) {
  if (d.Count <= keep) return;
  if (keep < 0) {
    d.Count = 0;
  } else {
    const bool up = d.Digits[keep] >= '5';
    d.Count = keep;
    if (up) {
      int k = keep - 1;
      while (k >= 0 && d.Digits[k] == '9') --k;
      if (k < 0) {
        d.Digits[0] = '1';
        d.Count = 1;
        ++d.Exponent;
      } else {
        ++d.Digits[k];
        d.Count = k + 1;
      }
    }
  }
  while (d.Count > 0 && d.Digits[d.Count - 1] == '0') --d.Count;
  if (d.Count == 0) d.Exponent = 0;
}

char16_t DigitAt(const TDecimal& d, int index) {
  return index >= 0 && index < d.Count ? static_cast<char16_t>(d.Digits[index]) : u'0';
}

bool AppendNonFinite(std::u16string& out, double value) {
  if (std::isnan(value)) {
    out += u"NAN";
  } else if (std::isinf(value)) {
    out += value < 0 ? u"-INF" : u"INF";
  } else {
    return false;
  }
  return true;
}

// Fixed notation of an already rounded value without its sign.
void AppendFixedDigits(std::u16string& out, const TDecimal& d, int decimals,
                       char16_t thousandSeparator, const TFormatSettings& fs) {
  const int intDigits = d.Exponent > 0 ? d.Exponent : 0;
  if (intDigits == 0) out += u'0';
  for (int i = 0; i < intDigits; ++i) {
    if (i > 0 && thousandSeparator != 0 && (intDigits - i) % 3 == 0) out += thousandSeparator;
    out += DigitAt(d, i);
  }
  if (decimals > 0) {
    out += fs.DecimalSeparator;
    for (int i = 0; i < decimals; ++i) out += DigitAt(d, d.Exponent + i);
  }
}

// Format writes at least three exponent digits with a sign ("E+020"); FloatToStr writes as
// few as needed and a sign only when negative ("1E20", "1E-7").
void AppendExponent(std::u16string& out, int exponent, int minDigits = 3) {
  out += u'E';
  if (exponent < 0 || minDigits > 0) out += exponent < 0 ? u'-' : u'+';
  AppendDigits(out, static_cast<uint64_t>(exponent < 0 ? -exponent : exponent), 10, minDigits);
}

// %f and %n: a "-0.00" is shown as "0.00".
void AppendFixed(std::u16string& out, double value, int decimals, bool thousands,
                 const TFormatSettings& fs) {
  if (AppendNonFinite(out, value)) return;
  TDecimal d = ToDecimal(value);
  RoundDecimal(d, d.Exponent + decimals);
  if (d.Negative && d.Count > 0) out += u'-';
  AppendFixedDigits(out, d, decimals, thousands ? fs.ThousandSeparator : char16_t(0), fs);
}

// %e: `digits` significant digits, all of them shown.
void AppendScientific(std::u16string& out, double value, int digits, const TFormatSettings& fs) {
  if (AppendNonFinite(out, value)) return;
  TDecimal d = ToDecimal(value);
  RoundDecimal(d, digits);
  if (d.Negative && d.Count > 0) out += u'-';
  out += DigitAt(d, 0);
  if (digits > 1) {
    out += fs.DecimalSeparator;
    for (int i = 1; i < digits; ++i) out += DigitAt(d, i);
  }
  AppendExponent(out, d.Count > 0 ? d.Exponent - 1 : 0);
}

// %g: the shortest of fixed and scientific notation with at most `digits` significant digits.
void AppendGeneral(std::u16string& out, double value, int digits, const TFormatSettings& fs,
                   int exponentDigits = 3) {
  if (AppendNonFinite(out, value)) return;
  TDecimal d = ToDecimal(value);
  RoundDecimal(d, digits);
  if (d.Count == 0) {
    out += u'0';
    return;
  }
  if (d.Negative) out += u'-';
  // Fixed while the integer digits fit the precision and the value is at least 0.00001.
  if (d.Exponent <= digits && d.Exponent >= -4) {
    if (d.Exponent <= 0) {
      out += u'0';
      out += fs.DecimalSeparator;
      for (int i = d.Exponent; i < 0; ++i) out += u'0';
      for (int i = 0; i < d.Count; ++i) out += static_cast<char16_t>(d.Digits[i]);
    } else {
      for (int i = 0; i < d.Exponent; ++i) out += DigitAt(d, i);
      if (d.Count > d.Exponent) {
        out += fs.DecimalSeparator;
        for (int i = d.Exponent; i < d.Count; ++i) out += static_cast<char16_t>(d.Digits[i]);
      }
    }
    return;
  }
  out += static_cast<char16_t>(d.Digits[0]);
  if (d.Count > 1) {
    out += fs.DecimalSeparator;
    for (int i = 1; i < d.Count; ++i) out += static_cast<char16_t>(d.Digits[i]);
  }
  AppendExponent(out, d.Exponent - 1, exponentDigits);
}

// The locale's currency patterns: 'C' is the currency string, 'N' the number.
constexpr const char16_t* kPositiveCurrency[] = {u"CN", u"NC", u"C N", u"N C"};
constexpr const char16_t* kNegativeCurrency[] = {
    u"(CN)", u"-CN",  u"C-N",  u"CN-",  u"(NC)", u"-NC",  u"N-C",   u"NC-",
    u"-N C", u"-C N", u"N C-", u"C N-", u"C -N", u"N- C", u"(C N)", u"(N C)"};

void AppendCurrency(std::u16string& out, double value, int decimals, const TFormatSettings& fs) {
  if (AppendNonFinite(out, value)) return;
  TDecimal d = ToDecimal(value);
  RoundDecimal(d, d.Exponent + decimals);
  const bool negative = d.Negative && d.Count > 0;
  // Out-of-range pattern numbers fall back to the first pattern rather than fail.
  const char16_t* pattern = negative
                                ? kNegativeCurrency[fs.NegCurrFormat < 16 ? fs.NegCurrFormat : 0]
                                : kPositiveCurrency[fs.CurrencyFormat < 4 ? fs.CurrencyFormat : 0];
  for (; *pattern; ++pattern) {
    if (*pattern == u'C') {
      out += fs.CurrencyString;
    } else if (*pattern == u'N') {
      AppendFixedDigits(out, d, decimals, fs.ThousandSeparator, fs);
    } else {
      out += *pattern;
    }
  }
}

void AppendPadded(std::u16string& out, std::u16string_view body, int width, bool left) {
  const size_t pad = width > 0 && static_cast<size_t>(width) > body.size()
                         ? static_cast<size_t>(width) - body.size()
                         : 0;
  if (!left) out.append(pad, u' ');
  out += body;
  if (left) out.append(pad, u' ');
}

bool IsSpaceOrControl(char16_t c) {
  return c <= 0x20;
}

}  // namespace

std::u16string Format(std::u16string_view format, std::initializer_list<TVarRec> args) {
  return Format(format, args.begin(), args.size(), FormatSettings());
}

std::u16string Format(std::u16string_view format, std::initializer_list<TVarRec> args,
                      const TFormatSettings& settings) {
  return Format(format, args.begin(), args.size(), settings);
}

std::u16string Format(std::u16string_view format, const TVarRec* args, size_t count,
                      const TFormatSettings& settings) {
  std::u16string out;
  out.reserve(format.size() + count * 8);
  std::u16string scratch;  // one conversion's text before padding; reused
  const size_t n = format.size();
  size_t argIndex = 0;
  size_t i = 0;

  const auto nextArg = [&]() -> const TVarRec& {
    if (argIndex >= count) ThrowFormatError(format);
    return args[argIndex++];
  };
  // A decimal number or "*" (the next argument, which must be an integer). Returns false
  // when there is neither.
  const auto parseNumber = [&](int64_t& value) {
    if (i < n && format[i] == u'*') {
      ++i;
      const TVarRec& arg = nextArg();
      if (!IsIntegerKind(arg)) ThrowFormatError(format);
      if (arg.Kind == TVarRec::TKind::Unsigned ? arg.UInt > uint64_t(kMaxWidth)
                                               : arg.Int > kMaxWidth || arg.Int < -kMaxWidth) {
        ThrowFormatError(format);
      }
      value = arg.Int;
      return true;
    }
    if (i >= n || format[i] < u'0' || format[i] > u'9') return false;
    value = 0;
    while (i < n && format[i] >= u'0' && format[i] <= u'9') {
      value = value * 10 + (format[i++] - u'0');
      if (value > kMaxWidth) ThrowFormatError(format);
    }
    return true;
  };

  while (i < n) {
    const size_t percent = format.find(u'%', i);
    if (percent == std::u16string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    out.append(format.substr(i, percent - i));
    i = percent + 1;
    if (i >= n) ThrowFormatError(format);
    if (format[i] == u'%') {
      out += u'%';
      ++i;
      continue;
    }

    // "%" [index ":"] ["-"] [width] ["." precision] type
    int64_t number = 0;
    bool haveNumber = parseNumber(number);
    if (haveNumber && i < n && format[i] == u':') {
      if (number < 0) ThrowFormatError(format);
      argIndex = static_cast<size_t>(number);
      ++i;
      haveNumber = false;
    }
    bool left = false;
    if (!haveNumber && i < n && format[i] == u'-') {
      left = true;
      ++i;
    }
    if (!haveNumber) haveNumber = parseNumber(number);
    // A negative width from "*" means no padding; a negative precision means the default.
    const int width = haveNumber ? static_cast<int>(number) : 0;
    int precision = -1;
    if (i < n && format[i] == u'.') {
      ++i;
      precision = parseNumber(number) ? static_cast<int>(number) : 0;
      if (precision < 0) precision = -1;
    }
    if (i >= n) ThrowFormatError(format);
    const char16_t type = AsciiUpper(format[i++]);

    const TVarRec& arg = nextArg();
    scratch.clear();
    std::u16string_view body;
    switch (type) {
      case u'D':
        if (!IsIntegerKind(arg)) ThrowFormatError(format);
        if (arg.Kind == TVarRec::TKind::Integer && arg.Int < 0) {
          scratch += u'-';
          AppendDigits(scratch, 0 - arg.UInt, 10, precision);
        } else {
          AppendDigits(scratch, arg.UInt, 10, precision);
        }
        break;
      case u'U':
      case u'X':
        if (!IsIntegerKind(arg)) ThrowFormatError(format);
        AppendDigits(scratch, AsUnsigned(arg), type == u'U' ? 10 : 16, precision);
        break;
      case u'E':
      case u'F':
      case u'G':
      case u'N':
      case u'M': {
        if (arg.Kind != TVarRec::TKind::Float) ThrowFormatError(format);
        const int decimals = precision < 0 ? -1 : precision > kMaxDigits ? kMaxDigits : precision;
        const int digits = precision < 0            ? kDefaultGeneralDigits
                           : precision < 1          ? 1
                           : precision > kMaxDigits ? kMaxDigits
                                                    : precision;
        if (type == u'E') {
          AppendScientific(scratch, arg.Float, digits, settings);
        } else if (type == u'G') {
          AppendGeneral(scratch, arg.Float, digits, settings);
        } else if (type == u'M') {
          AppendCurrency(scratch, arg.Float, decimals < 0 ? settings.CurrencyDecimals : decimals,
                         settings);
        } else {
          AppendFixed(scratch, arg.Float, decimals < 0 ? 2 : decimals, type == u'N', settings);
        }
        break;
      }
      case u'S':
        if (arg.Kind == TVarRec::TKind::String) {
          body = arg.Str;
        } else if (arg.Kind == TVarRec::TKind::Char) {
          body = std::u16string_view(&arg.Char, 1);
        } else {
          ThrowFormatError(format);
        }
        if (precision >= 0 && static_cast<size_t>(precision) < body.size()) {
          body = body.substr(0, static_cast<size_t>(precision));
        }
        AppendPadded(out, body, width, left);
        continue;
      case u'P':
        if (arg.Kind != TVarRec::TKind::Pointer) ThrowFormatError(format);
        AppendDigits(scratch, reinterpret_cast<uintptr_t>(arg.Ptr), 16,
                     static_cast<int>(sizeof(void*) * 2));
        break;
      default:
        ThrowFormatError(format);
    }
    AppendPadded(out, scratch, width, left);
  }
  return out;
}

std::u16string FloatToStr(double value) {
  return FloatToStr(value, FormatSettings());
}

std::u16string FloatToStr(double value, const TFormatSettings& settings) {
  std::u16string out;
  AppendGeneral(out, value, kDefaultGeneralDigits, settings, 0);
  return out;
}

double StrToFloat(std::u16string_view s) {
  return StrToFloat(s, FormatSettings());
}

double StrToFloat(std::u16string_view s, const TFormatSettings& settings) {
  double value = 0;
  if (!TryStrToFloat(s, value, settings)) {
    std::u16string message;
    message.reserve(s.size() + 40);
    message += u'\'';
    message += s;
    message += u"' is not a valid floating point value";
    throw EConvertError(std::move(message));
  }
  return value;
}

bool TryStrToFloat(std::u16string_view s, double& value, const TFormatSettings& settings) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpaceOrControl(s[b])) ++b;
  while (e > b && IsSpaceOrControl(s[e - 1])) --e;
  s = s.substr(b, e - b);

  // Rewritten in ASCII with '.' so that from_chars (locale independent) does the rounding.
  std::string text;
  text.reserve(s.size());
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  int digits = 0;
  bool nonZero = false;
  // Decimal magnitude of the mantissa: its integer digits, or minus the zeros that follow
  // the separator. Tells underflow from overflow below.
  int64_t magnitude = 0;
  const auto takeDigits = [&](bool integerPart) {
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
      if (s[i] != u'0') nonZero = true;
      if (integerPart && nonZero) ++magnitude;
      if (!integerPart && !nonZero) --magnitude;
      text += static_cast<char>(s[i++]);
      ++digits;
    }
  };
  takeDigits(true);
  if (i < s.size() && s[i] == settings.DecimalSeparator) {
    text += '.';
    ++i;
    takeDigits(false);
  }
  if (digits == 0) return false;
  int64_t exponent = 0;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) expNegative = s[i++] == u'-';
    if (i >= s.size() || s[i] < u'0' || s[i] > u'9') return false;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
      // Saturate: any exponent this large is out of range either way.
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - u'0');
      ++i;
    }
    if (expNegative) exponent = -exponent;
    text += 'e';
    text += std::to_string(exponent);
  }
  if (i != s.size()) return false;

  double result = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), result);
  if (res.ec == std::errc::result_out_of_range) {
    // Too small to represent is zero; too large is not a value.
    if (!nonZero || magnitude + exponent <= 0) {
      result = 0;
    } else {
      return false;
    }
  } else if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
    return false;
  }
  value = negative ? -result : result;
  return true;
}

}  // namespace vx
