#include "ui/model/FormValue.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "rtl/SysUtils.h"

namespace vx {

namespace {

bool IsAscii(std::u16string_view s) {
  for (char16_t c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

TFormValue TFormValue::Integer(int64_t Value) {
  TFormValue v;
  v.Int = Value;
  if (Value >= INT8_MIN && Value <= INT8_MAX)
    v.Type = vaInt8;
  else if (Value >= INT16_MIN && Value <= INT16_MAX)
    v.Type = vaInt16;
  else if (Value >= INT32_MIN && Value <= INT32_MAX)
    v.Type = vaInt32;
  else
    v.Type = vaInt64;
  return v;
}

TFormValue TFormValue::Text(std::u16string_view Value) {
  TFormValue v;
  v.Bytes = ToUtf8(Value);
  if (!IsAscii(Value))
    v.Type = vaUTF8String;
  else
    v.Type = v.Bytes.size() <= 255 ? vaString : vaLString;
  return v;
}

TFormValue TFormValue::Boolean(bool Value) {
  TFormValue v;
  v.Type = Value ? vaTrue : vaFalse;
  return v;
}

TFormValue TFormValue::Ident(std::u16string_view Name) {
  TFormValue v;
  v.Type = vaIdent;
  v.Bytes = ToUtf8(Name);
  return v;
}

TFormValue TFormValue::Extended(double Value) {
  TFormValue v;
  v.Type = vaExtended;
  uint8_t b[10];
  DoubleToExtended(Value, b);
  v.Bytes.assign(reinterpret_cast<const char*>(b), 10);
  return v;
}

std::u16string TFormValue::AsText() const {
  if (Type == vaWString) return Wide;
  return FromUtf8(Bytes);
}

double TFormValue::AsFloat() const {
  const auto* b = reinterpret_cast<const uint8_t*>(Bytes.data());
  switch (Type) {
    case vaExtended:
      return Bytes.size() == 10 ? ExtendedToDouble(b) : 0.0;
    case vaSingle: {
      float f = 0;
      if (Bytes.size() == 4) std::memcpy(&f, b, 4);
      return f;
    }
    case vaDate:
    case vaDouble: {
      double d = 0;
      if (Bytes.size() == 8) std::memcpy(&d, b, 8);
      return d;
    }
    default:
      return 0.0;
  }
}

double ExtendedToDouble(const uint8_t Bytes[10]) {
  uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa |= uint64_t(Bytes[i]) << (8 * i);
  const int exponent = (Bytes[8] | (Bytes[9] << 8)) & 0x7FFF;
  const bool negative = (Bytes[9] & 0x80) != 0;
  double value;
  if (exponent == 0x7FFF)
    value = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::quiet_NaN();
  else
    // The integer bit is explicit: value = mantissa * 2^(exponent - 16383 - 63).
    value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
  return negative ? -value : value;
}

void DoubleToExtended(double Value, uint8_t Bytes[10]) {
  uint64_t mantissa = 0;
  int exponent = 0;
  const bool negative = std::signbit(Value);
  const double magnitude = std::fabs(Value);
  if (std::isnan(Value)) {
    exponent = 0x7FFF;
    mantissa = 0xC000000000000000u;
  } else if (std::isinf(Value)) {
    exponent = 0x7FFF;
    mantissa = 0x8000000000000000u;
  } else if (magnitude != 0) {
    int e = 0;
    const double fraction = std::frexp(magnitude, &e);  // in [0.5, 1)
    mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
    exponent = e - 1 + 16383;
  }
  for (int i = 0; i < 8; ++i) Bytes[i] = static_cast<uint8_t>(mantissa >> (8 * i));
  Bytes[8] = static_cast<uint8_t>(exponent);
  Bytes[9] = static_cast<uint8_t>((exponent >> 8) | (negative ? 0x80 : 0));
}

}  // namespace vx
