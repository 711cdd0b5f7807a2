// Small string and number helpers of the runtime library. Strings are UTF-16; character
// positions in helpers that take them are 1-based, as everywhere in the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// UTF-16 <-> UTF-8. Unpaired surrogates and invalid UTF-8 become U+FFFD; never throws.
std::string ToUtf8(std::u16string_view s);
std::u16string FromUtf8(std::string_view s);
// Widens 7-bit ASCII (bytes above 0x7F are taken as Latin-1). For fixed program texts.
std::u16string FromAscii(std::string_view s);

std::u16string IntToStr(int64_t value);
std::u16string UIntToStr(uint64_t value);
std::u16string IntToHex(uint64_t value, int digits);

// Decimal, or hexadecimal with a leading '$' or "0x"; optional sign; surrounding blanks
// are not allowed. Overflow and garbage raise EConvertError
// "'%s' is not a valid integer value".
int32_t StrToInt(std::u16string_view s);
int64_t StrToInt64(std::u16string_view s);
int32_t StrToIntDef(std::u16string_view s, int32_t def);
int64_t StrToInt64Def(std::u16string_view s, int64_t def);
bool TryStrToInt(std::u16string_view s, int32_t& value);
bool TryStrToInt64(std::u16string_view s, int64_t& value);

// Case mapping and comparison. UpperCase/LowerCase/CompareText/SameText touch ASCII
// letters only; the Ansi* forms use the simple Unicode case mapping of the Latin,
// Greek and Cyrillic blocks and are what user-visible sorting uses.
char16_t CharUpper(char16_t c);
char16_t CharLower(char16_t c);
// A character as AnsiCompareText and AnsiSameText compare it: two texts are the same
// without regard to case exactly when their characters fold alike.
inline char16_t FoldCase(char16_t c) {
  return CharLower(CharUpper(c));
}
std::u16string UpperCase(std::u16string_view s);
std::u16string LowerCase(std::u16string_view s);
std::u16string AnsiUpperCase(std::u16string_view s);
std::u16string AnsiLowerCase(std::u16string_view s);
int CompareStr(std::u16string_view a, std::u16string_view b);
int CompareText(std::u16string_view a, std::u16string_view b);
bool SameText(std::u16string_view a, std::u16string_view b);
int AnsiCompareStr(std::u16string_view a, std::u16string_view b);
int AnsiCompareText(std::u16string_view a, std::u16string_view b);
bool AnsiSameText(std::u16string_view a, std::u16string_view b);

// Removes characters <= U+0020 from either or both ends.
std::u16string Trim(std::u16string_view s);
std::u16string TrimLeft(std::u16string_view s);
std::u16string TrimRight(std::u16string_view s);

// Replaces every occurrence of `from` (non-empty) by `to`.
std::u16string StringReplaceAll(std::u16string_view s, std::u16string_view from,
                                std::u16string_view to);

}  // namespace vx
