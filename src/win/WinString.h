// The one place where UTF-16 strings meet the Windows API's wchar_t. Both are 16-bit code
// units on Windows; every build compiles with -fno-strict-aliasing for this cast.
#pragma once

#include <string>
#include <string_view>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows builds only");

namespace vx {

inline const wchar_t* AsWide(const std::u16string& s) {
  return reinterpret_cast<const wchar_t*>(s.c_str());
}
inline wchar_t* AsWide(char16_t* s) {
  return reinterpret_cast<wchar_t*>(s);
}
inline std::u16string FromWide(const wchar_t* s) {
  return s ? std::u16string(reinterpret_cast<const char16_t*>(s)) : std::u16string();
}
inline std::u16string FromWide(const wchar_t* s, size_t length) {
  return std::u16string(reinterpret_cast<const char16_t*>(s), length);
}

}  // namespace vx
