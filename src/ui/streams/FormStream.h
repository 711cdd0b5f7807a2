// Form streams: the binary "TPF0" format of form resources, read into a tree of records
// and written back from one.
//
//   stream     = "TPF0" record
//   record     = [prefix] class-name object-name property* 0 record* 0
//   prefix     = 0xF0 | flags (1 inherited, 2 child position follows as a value, 4 inline)
//   name       = length byte, that many bytes of UTF-8
//   property   = path (a name; "Font.Name" addresses a property of an object) value
//   value      = type byte (its high bit ignored) and a payload, see FormValue.h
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
#include <string_view>
#include <vector>

#include "rtl/Exception.h"
#include "ui/model/FormValue.h"

namespace vx {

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

// A graphic as a binary value holds it (a picture's Data): the graphic's class name as a
// short string ("TBitmap"), then the graphic's own bytes (for a bitmap, a whole .bmp
// file). GraphicStreamData raises EConvertError for a class name of over 255 bytes;
// SplitGraphicStreamData is false when Data has no class name or the name runs past it.
std::string GraphicStreamData(std::string_view GraphicClass, std::string_view Bytes);
bool SplitGraphicStreamData(std::string_view Data, std::u16string& GraphicClass,
                            std::span<const uint8_t>& Bytes);

}  // namespace vx
