// The arguments a Format string reads, so that a translated text can be checked against the
// original: the same argument indexes must be read as the same kind, else the translation
// could make Format read what the caller never passed. Header-only and free of the runtime
// library, so the string-table generator checks translations with the same rules.
#pragma once

#include <map>
#include <string_view>

namespace vx {

// Argument kinds: 'i' integer (d u x, and every "*"), 'f' floating point (e f g n m),
// 's' string (s), 'p' pointer (p).
using TFormatArgs = std::map<int, char>;

// The kind read for each argument index. False when Text is no valid format string (a
// dangling "%", an unknown type, one index read as two kinds).
template <class CharT>
bool FormatPlaceholders(std::basic_string_view<CharT> Text, TFormatArgs& Args) {
  Args.clear();
  int next = 0;
  const auto use = [&](int index, char kind) {
    const auto [it, inserted] = Args.emplace(index, kind);
    return inserted || it->second == kind;
  };
  const auto digit = [](CharT c) { return c >= CharT('0') && c <= CharT('9'); };
  const size_t n = Text.size();
  for (size_t i = 0; i < n; ++i) {
    if (Text[i] != CharT('%')) continue;
    if (++i >= n) return false;
    if (Text[i] == CharT('%')) continue;
    // "%" [index ":"] ["-"] [width] ["." precision] type
    size_t start = i;
    int number = 0;
    while (i < n && digit(Text[i]) && number < 100000) number = number * 10 + (Text[i++] - '0');
    if (i < n && i > start && Text[i] == CharT(':')) {
      next = number;
      ++i;
    } else {
      i = start;
    }
    if (i < n && Text[i] == CharT('-')) ++i;
    for (int part = 0; part < 2 && i < n; ++part) {
      if (part == 1) {
        if (Text[i] != CharT('.')) break;
        ++i;
      }
      if (i < n && Text[i] == CharT('*')) {
        if (!use(next++, 'i')) return false;
        ++i;
      } else {
        while (i < n && digit(Text[i])) ++i;
      }
    }
    if (i >= n) return false;
    char kind = 0;
    switch (Text[i] | 0x20) {
      case 'd':
      case 'u':
      case 'x':
        kind = 'i';
        break;
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm':
        kind = 'f';
        break;
      case 's':
        kind = 's';
        break;
      case 'p':
        kind = 'p';
        break;
      default:
        return false;
    }
    if (!use(next++, kind)) return false;
  }
  return true;
}

// Whether Translation reads exactly the arguments Original reads. A text that is no valid
// format string never matches a valid one.
template <class CharT>
bool SamePlaceholders(std::basic_string_view<CharT> Original,
                      std::basic_string_view<CharT> Translation) {
  TFormatArgs a, b;
  const bool validA = FormatPlaceholders(Original, a);
  const bool validB = FormatPlaceholders(Translation, b);
  return validA == validB && a == b;
}

}  // namespace vx
