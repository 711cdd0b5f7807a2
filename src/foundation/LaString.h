// String conversion: UTF-16 to and from the 8-bit code pages (the system's conversion, with
// MLang as the fallback and, for some code pages, the only way), locale-independent
// floating-point text, and the whitespace helpers the XML and text-file classes share.
//
// Which code pages need MLang is the code-page table's knowledge, one layer up. The table
// installs its answers here (SetCodePageRouting) when it is created; until then, and for
// code pages it does not hold, both answers are no.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/Classes.h"

namespace vx {

// Routing questions about a code page number.
using TCodePageQuery = bool (*)(uint32_t CodePage);
struct TCodePageRouting {
  TCodePageQuery MLangOnly = nullptr;      // converts only through MLang
  TCodePageQuery MLangFallback = nullptr;  // MLang may step in when the system fails
};
// Installs the answers; returns the previous ones. Null members answer no.
TCodePageRouting SetCodePageRouting(TCodePageRouting Routing);

// The system's conversion from UTF-16 as FromUnicode calls it (conv::SystemFromUnicode).
// Tests replace it to reach answers no real code page gives on demand; null puts the
// system's back. Returns the previous one.
using TSystemFromUnicode = int (*)(std::u16string_view Text, uint32_t CodePage, bool WithFlags,
                                   std::string& Bytes, uint32_t& Error);
TSystemFromUnicode SetSystemFromUnicode(TSystemFromUnicode Convert);

class TLaString : public TObject {
 public:
  TLaString() = default;
  explicit TLaString(std::u16string Value) : Value_(std::move(Value)) {}

  std::u16string ClassName() const override { return u"TLaString"; }
  virtual std::u16string ToString() const { return Value_; }
  const std::u16string& Value() const { return Value_; }
  void SetValue(std::u16string Value) { Value_ = std::move(Value); }

  // Bytes of CodePage to UTF-16. Zero bytes come back as U+0000 in the same places. Bytes
  // the system cannot convert give the empty piece, never an error; MLang-only code pages
  // raise MLang's errors.
  static std::u16string ToUnicode(std::string_view Bytes, uint32_t CodePage);
  // UTF-16 to bytes of CodePage, U+0000 kept as zero bytes. A system conversion that gives
  // nothing for a non-empty piece has failed like one that refuses. Raises Exception
  // "WideCharToMultiByte failed: %d" (or without the code) when no conversion succeeds.
  static std::string FromUnicode(std::u16string_view Text, uint32_t CodePage);

  // Floating point with "." as the decimal separator whatever the user's settings; the
  // process-wide separator is restored afterwards, also on error. StrToFloatDot raises
  // EConvertError for text that is not a number; FloatToStrDot gives "" on failure.
  static double StrToFloatDot(std::u16string_view Text);
  static std::u16string FloatToStrDot(double Value);

 private:
  std::u16string Value_;
};

// UTF-16 helpers; characters are UTF-16 code units, positions 1-based.
class TLaWideString : public TLaString {
 public:
  using TLaString::TLaString;
  std::u16string ClassName() const override { return u"TLaWideString"; }

  // Tab, space or no-break space.
  static bool IsSpace(char16_t C);
  // IsSpace, line feed or carriage return.
  static bool IsWhiteSpace(char16_t C);
  // True for the empty string.
  static bool IsAllWhiteSpace(std::u16string_view S);
  static bool IsLetter(char16_t C);
  static bool IsLetterOrDigit(char16_t C);

  // Removes the leading whitespace of S and returns the result.
  static std::u16string TrimLeft(std::u16string& S);
  // Remove the leading (trailing) whitespace of S and return it.
  static std::u16string CutLeadingWhiteSpace(std::u16string& S);
  static std::u16string CutTrailingWhiteSpace(std::u16string& S);
  // Removes and returns the characters before the first whitespace; with TrimAfter also
  // removes the whitespace that follows.
  static std::u16string CutToken(std::u16string& S, bool TrimAfter);
  // Removes and returns the first N characters (all of S when N is larger; none when N < 1).
  static std::u16string CutFirst(std::u16string& S, int N);
  // Removes and returns Count characters from the 1-based Index. An Index outside S or a
  // Count below 1 removes nothing; Count is cut at the end of S.
  static std::u16string Extract(std::u16string& S, int Index, int Count);
  static int CountChar(std::u16string_view S, char16_t C);
  // ASCII letters lower-cased, the first character upper-cased when it is an ASCII letter;
  // other characters unchanged.
  static std::u16string CapitalizeFirst(std::u16string_view S);
};

// The 8-bit counterpart; nothing in the program needs an operation of its own.
class TLaAnsiString : public TLaString {
 public:
  using TLaString::TLaString;
  std::u16string ClassName() const override { return u"TLaAnsiString"; }
};

}  // namespace vx
