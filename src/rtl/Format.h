// Format: the platform's format-string rules.
//
//   "%" [index ":"] ["-"] [width] ["." precision] type
//
// type: d (signed integer), u (unsigned), x (hexadecimal, upper case), e, f, g, n, m
// (floating point: scientific, fixed, general, with thousand separators, money), s (string or
// character), p (pointer); "%%" is a literal percent sign. width and precision may be "*",
// taking the value from the next integer argument. "%0:s" selects argument 0; later
// unnumbered specifiers continue after the selected one. Numbers use the decimal and
// thousand separators and currency settings of the given (by default the process-wide)
// format settings.
//
// A specifier whose argument is missing or of the wrong type raises EConvertError
// "Format '%s' invalid or incompatible with argument" naming the format string.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "rtl/FormatSettings.h"

namespace vx {

// One argument of Format. Holds a view of string arguments: valid for the full expression
// in which Format is called, which is how it is meant to be used.
class TVarRec {
 public:
  enum class TKind { Integer, Unsigned, Float, String, Char, Pointer };

  TVarRec(int v) : Kind(TKind::Integer), Int(v) {}
  TVarRec(long v) : Kind(TKind::Integer), Int(v) {}
  TVarRec(long long v) : Kind(TKind::Integer), Int(v) {}
  TVarRec(unsigned v) : Kind(TKind::Unsigned), UInt(v) {}
  TVarRec(unsigned long v) : Kind(TKind::Unsigned), UInt(v) {}
  TVarRec(unsigned long long v) : Kind(TKind::Unsigned), UInt(v) {}
  TVarRec(double v) : Kind(TKind::Float), Float(v) {}
  TVarRec(long double v) : Kind(TKind::Float), Float(static_cast<double>(v)) {}
  TVarRec(char16_t c) : Kind(TKind::Char), Char(c) {}
  TVarRec(const char16_t* s) : Kind(TKind::String), Str(s ? s : u"") {}
  TVarRec(const std::u16string& s) : Kind(TKind::String), Str(s) {}
  TVarRec(std::u16string_view s) : Kind(TKind::String), Str(s) {}
  TVarRec(const void* p) : Kind(TKind::Pointer), Ptr(p) {}
  // Narrow text and booleans are never format arguments: catch the mistake at compile time.
  TVarRec(bool) = delete;
  TVarRec(char) = delete;
  TVarRec(const char*) = delete;
  TVarRec(const std::string&) = delete;

  TKind Kind;
  union {
    int64_t Int;
    uint64_t UInt;
    double Float;
    char16_t Char;
    const void* Ptr;
  };
  std::u16string_view Str;
};

std::u16string Format(std::u16string_view format, std::initializer_list<TVarRec> args);
std::u16string Format(std::u16string_view format, std::initializer_list<TVarRec> args,
                      const TFormatSettings& settings);
// For callers that collect their arguments at run time.
std::u16string Format(std::u16string_view format, const TVarRec* args, size_t count,
                      const TFormatSettings& settings);

// Floating-point conversion with the process-wide (or given) format settings.
std::u16string FloatToStr(double value);
std::u16string FloatToStr(double value, const TFormatSettings& settings);
// Accepts an optional sign, digits with the settings' decimal separator and an optional
// exponent; surrounding blanks are ignored. Raises EConvertError
// "'%s' is not a valid floating point value".
double StrToFloat(std::u16string_view s);
double StrToFloat(std::u16string_view s, const TFormatSettings& settings);
bool TryStrToFloat(std::u16string_view s, double& value, const TFormatSettings& settings);

}  // namespace vx
