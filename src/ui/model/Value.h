// TValue: a typed value read from or written to a published property, or taken from a
// form stream. Two values are compatible when their types are equal or both are strings
// of any width; only compatible values are compared.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

enum TValueType : uint8_t {
  vtEmpty,
  vtNull,
  vtInteger,  // 32-bit integers, ordinals, sets, enumerations
  vtInt64,
  vtBoolean,
  vtFloat,
  vtCurrency,    // scaled by 10000
  vtAnsiString,  // 8-bit text (one character per byte)
  vtWideString,
  vtUString,
};

class TValue {
 public:
  TValue() = default;
  static TValue Null() { return TValue(vtNull); }
  static TValue Integer(int64_t v) { return Ordinal(vtInteger, v); }
  static TValue Int64(int64_t v) { return Ordinal(vtInt64, v); }
  static TValue Boolean(bool v) { return Ordinal(vtBoolean, v ? 1 : 0); }
  static TValue Currency(int64_t Scaled) { return Ordinal(vtCurrency, Scaled); }
  static TValue Float(double v) {
    TValue r(vtFloat);
    r.Float_ = v;
    return r;
  }
  static TValue String(std::u16string v, TValueType Type = vtUString) {
    TValue r(Type);
    r.Str_ = std::move(v);
    return r;
  }

  TValueType Type() const { return Type_; }
  // Empty or null: nothing to apply.
  bool IsEmpty() const { return Type_ == vtEmpty || Type_ == vtNull; }
  bool IsString() const {
    return Type_ == vtAnsiString || Type_ == vtWideString || Type_ == vtUString;
  }
  bool IsOrdinal() const { return Type_ == vtInteger || Type_ == vtInt64 || Type_ == vtBoolean; }

  // Conversions; EConvertError when the value has no such form.
  int64_t AsInt64() const;
  double AsFloat() const;
  std::u16string AsString() const;
  const std::u16string& Str() const { return Str_; }

  // Value equality of compatible values.
  bool operator==(const TValue& Other) const;

 private:
  explicit TValue(TValueType Type) : Type_(Type) {}
  static TValue Ordinal(TValueType Type, int64_t v) {
    TValue r(Type);
    r.Int_ = v;
    return r;
  }

  TValueType Type_ = vtEmpty;
  int64_t Int_ = 0;
  double Float_ = 0;
  std::u16string Str_;
};

bool Compatible(const TValue& A, const TValue& B);

}  // namespace vx
