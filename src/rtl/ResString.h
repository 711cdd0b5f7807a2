// LoadResString: texts a user may read come from the string table of the current
// resource module, so that a satellite translates them. Without a loader installed (and
// always in the native build) the built-in English table answers.
#pragma once

#include <functional>
#include <string>

namespace vx {

struct TBuiltinString {
  int Id;
  const char16_t* Text;
};
// Generated from resources/strings/en.txt.
extern const TBuiltinString kBuiltinStrings[];
extern const int kBuiltinStringCount;

// Answers the text of a string id, or nullopt-like false when the module has none.
using TResStringLoader = std::function<bool(int id, std::u16string& text)>;

// Installs the loader the satellite switch uses; an empty function restores the built-in
// table. Returns the previous loader.
TResStringLoader SetResStringLoader(TResStringLoader loader);

// The text of `id`: the installed loader's answer, else the built-in English text. An id
// known to neither raises EResNotFound "Resource string %d not found".
std::u16string LoadResString(int id);

// The built-in English text of `id`, or the empty string.
std::u16string BuiltinResString(int id);

}  // namespace vx
