// TFormValue: one value as a form stream holds it, its type and its payload, and the
// properties and collection items made of such values. The component model reads what a
// class streams itself (the strings of a string list) from these and tells what a value
// means for a published property; the form streams (ui/streams/FormStream.h) read and
// write them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The type byte of a streamed value, and what its payload is.
enum TFormValueType : uint8_t {
  vaNull = 0,  // end of a list
  vaList = 1,  // values up to vaNull
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,  // 10-byte x87 float
  vaString = 6,    // length byte, 8-bit text
  vaIdent = 7,     // length byte, name
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,   // 32-bit length, bytes
  vaSet = 11,      // names up to an empty name
  vaLString = 12,  // 32-bit length, 8-bit text
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,    // 4-byte float
  vaCurrency = 16,  // 64-bit integer, scaled by 10000
  vaDate = 17,      // 8-byte double
  vaWString = 18,   // 32-bit count of UTF-16 units, UTF-16LE
  vaInt64 = 19,
  vaUTF8String = 20,  // 32-bit length, UTF-8
  vaDouble = 21,
};
constexpr uint8_t kMaxFormValueType = vaDouble;

struct TFormCollectionItem;

// One value as streamed. The payload keeps the stream's own representation so that a
// stream written back is byte for byte the one read.
struct TFormValue {
  TFormValueType Type = vaNull;
  int64_t Int = 0;      // integer types and vaCurrency (raw)
  std::string Bytes;    // 8-bit strings, UTF-8, identifiers, binary, raw float bytes
  std::u16string Wide;  // vaWString
  std::vector<TFormValue> List;
  std::vector<std::string> Set;
  std::vector<TFormCollectionItem> Items;

  static TFormValue Integer(int64_t Value);           // smallest of vaInt8/16/32, else vaInt64
  static TFormValue Text(std::u16string_view Value);  // vaString/vaLString for ASCII, else UTF-8
  static TFormValue Ident(std::u16string_view Name);
  static TFormValue Boolean(bool Value);
  static TFormValue Extended(double Value);

  bool IsInteger() const { return Type == vaInt8 || Type == vaInt16 || Type == vaInt32; }
  bool IsText() const {
    return Type == vaString || Type == vaLString || Type == vaWString || Type == vaUTF8String;
  }
  // Text of a string value (8-bit strings are read as UTF-8, which they are for ASCII);
  // the name of an identifier.
  std::u16string AsText() const;
  // Extended, single, double and date values.
  double AsFloat() const;
};

struct TFormProperty {
  std::string Path;  // UTF-8, as streamed
  TFormValue Value;
};

struct TFormCollectionItem {
  bool HasOrder = false;
  TFormValue Order;  // an integer value when HasOrder
  std::vector<TFormProperty> Properties;
};

// x87 extended <-> double. Values outside double's range become infinities; NaN payloads
// are not kept.
double ExtendedToDouble(const uint8_t Bytes[10]);
void DoubleToExtended(double Value, uint8_t Bytes[10]);

}  // namespace vx
