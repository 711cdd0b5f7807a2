#include "ui/model/Value.h"

#include <cmath>

#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/SysUtils.h"

namespace vx {

namespace {

[[noreturn]] void CannotConvert() {
  throw EConvertError(u"Invalid variant type conversion");
}

}  // namespace

int64_t TValue::AsInt64() const {
  switch (Type_) {
    case vtInteger:
    case vtInt64:
    case vtBoolean:
      return Int_;
    case vtCurrency:
      return Int_ / 10000;
    case vtFloat:
      if (!std::isfinite(Float_) || std::fabs(Float_) >= 9.2e18) CannotConvert();
      return std::llround(Float_);
    case vtAnsiString:
    case vtWideString:
    case vtUString:
      return StrToInt64(Str_);
    default:
      CannotConvert();
  }
}

double TValue::AsFloat() const {
  switch (Type_) {
    case vtInteger:
    case vtInt64:
    case vtBoolean:
      return static_cast<double>(Int_);
    case vtCurrency:
      return static_cast<double>(Int_) / 10000.0;
    case vtFloat:
      return Float_;
    case vtAnsiString:
    case vtWideString:
    case vtUString:
      return StrToFloat(Str_);
    default:
      CannotConvert();
  }
}

std::u16string TValue::AsString() const {
  switch (Type_) {
    case vtInteger:
    case vtInt64:
      return IntToStr(Int_);
    case vtBoolean:
      return Int_ ? u"True" : u"False";
    case vtCurrency:
    case vtFloat:
      return FloatToStr(AsFloat());
    case vtAnsiString:
    case vtWideString:
    case vtUString:
      return Str_;
    default:
      return {};
  }
}

bool TValue::operator==(const TValue& Other) const {
  if (IsString() && Other.IsString()) return Str_ == Other.Str_;
  if (Type_ != Other.Type_) return false;
  switch (Type_) {
    case vtEmpty:
    case vtNull:
      return true;
    case vtFloat:
      return Float_ == Other.Float_;
    default:
      return Int_ == Other.Int_;
  }
}

bool Compatible(const TValue& A, const TValue& B) {
  return A.Type() == B.Type() || (A.IsString() && B.IsString());
}

}  // namespace vx
