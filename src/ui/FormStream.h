// Form streams: the binary "TPF0" format of form resources, read into a tree of records
// and written back from one.
//
//   stream     = "TPF0" record
//   record     = [prefix] class-name object-name property* 0 record* 0
//   prefix     = 0xF0 | flags (1 inherited, 2 child position follows as a value, 4 inline)
//   name       = length byte, that many bytes of UTF-8
//   property   = path (a name; "Font.Name" addresses a property of an object) value
//   value      = type byte (its high bit ignored) and a payload, see TFormValueType
//
// A collection holds items, each an optional integer order value, a list marker (1), the
// item's properties and an end marker (0); a final 0 closes the collection.
//
// The reader treats every stream as hostile (a satellite is read from the user's disk):
// every length is checked against what is left, nesting is capped, and errors are
// EReadError; it never reads outside the bytes it was given.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "rtl/Exception.h"

namespace vx {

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

// Record flags of the prefix byte.
constexpr uint8_t ffInherited = 1;
constexpr uint8_t ffChildPos = 2;
constexpr uint8_t ffInline = 4;

// How deep records, lists and collections may nest in one stream.
constexpr int kMaxFormNesting = 64;
// The most elements one list, set, collection, property list or record's children may have.
constexpr size_t kMaxFormListLength = 65536;
// What the records read from one stream may take in memory: kFormMemoryPerByte bytes for
// each byte of the stream, and kFormMemoryReserve besides. The cheapest elements take a
// byte or two in the stream and over a hundred as records, so without it a list of four
// million one-byte values made a 4 MB stream take almost 1 GB. Forms as the form compiler
// writes them take 15 to 25 times their size; the reserve lets small forms of only the
// shortest properties through.
constexpr size_t kFormMemoryPerByte = 32;
constexpr size_t kFormMemoryReserve = size_t{8} << 20;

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

struct TFormObject {
  bool HasPrefix = false;
  uint8_t Flags = 0;
  TFormValue ChildPos;  // an integer value when Flags has ffChildPos
  std::string ClassName;
  std::string Name;
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;

  std::u16string ClassNameW() const;
  std::u16string NameW() const;
};

// True when Data starts with "TPF0".
bool IsFormStream(std::span<const uint8_t> Data);
// Reads a whole form stream. Raises EReadError "Invalid stream format" without the
// signature, "Stream read error" when the data ends early, "Unknown value type" for a type
// above 21, "Form stream nested too deeply" beyond kMaxFormNesting, "Form stream holds more
// than can be loaded" beyond kMaxFormListLength or the memory the stream's size allows.
TFormObject ReadFormStream(std::span<const uint8_t> Data);
// Writes Root as a form stream.
std::vector<uint8_t> WriteFormStream(const TFormObject& Root);

// x87 extended <-> double. Values outside double's range become infinities; NaN payloads
// are not kept.
double ExtendedToDouble(const uint8_t Bytes[10]);
void DoubleToExtended(double Value, uint8_t Bytes[10]);

}  // namespace vx
