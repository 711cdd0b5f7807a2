// The portable part of the language manager.
#include "localization/LaResource.h"

#include "localization/LaResourcePlatform.h"

namespace vx {

namespace {

char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

// Runs of Letter (any case) starting at Index, capped at Max.
size_t RunLength(std::u16string_view Text, size_t Index, char16_t Letter, size_t Max) {
  size_t n = 0;
  while (Index + n < Text.size() && n < Max && AsciiLower(Text[Index + n]) == Letter) ++n;
  return n;
}

TRetranslateHook& RetranslateHook() {
  static TRetranslateHook hook;
  return hook;
}

TLayoutDirectionHook& LayoutDirectionHook() {
  static TLayoutDirectionHook hook;
  return hook;
}

}  // namespace

bool IsRightToLeftLanguage(std::u16string_view Code) {
  std::u16string prefix;
  for (char16_t c : Code.substr(0, 2)) prefix += AsciiLower(c);
  return prefix == u"ar" || prefix == u"he" || prefix == u"fa";
}

bool IsSatelliteCode(std::u16string_view Code) {
  if (Code.size() < 2 || Code.size() > 3) return false;
  for (char16_t c : Code)
    if (c < u'A' || c > u'Z') return false;
  return true;
}

std::u16string SatelliteFileName(std::u16string_view FileName, std::u16string_view Code) {
  return RemoveExtension(FileName) + u"." + std::u16string(Code);
}

std::u16string TranslateDatePicture(std::u16string_view Picture, int CalendarType,
                                    uint16_t SystemPrimaryLanguage) {
  std::u16string out;
  if (CalendarType < 3 || CalendarType > 5) {
    const bool dropEras =
        SystemPrimaryLanguage == 4 || SystemPrimaryLanguage == 17 || SystemPrimaryLanguage == 18;
    for (char16_t c : Picture)
      if (!dropEras || AsciiLower(c) != u'g') out += c;
    return out;
  }
  for (size_t i = 0; i < Picture.size();) {
    const char16_t c = Picture[i];
    if (IsHighSurrogate(c) && i + 1 < Picture.size()) {
      out.append(Picture.substr(i, 2));
      i += 2;
    } else if (RunLength(Picture, i, u'g', 2) == 2) {
      out += u"ggg";
      i += 2;
    } else if (const size_t years = RunLength(Picture, i, u'y', 4); years > 0) {
      // "yyyy", "yy" and a single "y" become the era year of the same width.
      const size_t taken = years == 4 ? 4 : years >= 2 ? 2 : 1;
      out.append(taken, u'e');
      i += taken;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

TRetranslateHook SetRetranslateHook(TRetranslateHook Hook) {
  std::swap(RetranslateHook(), Hook);
  return Hook;
}

TLayoutDirectionHook SetLayoutDirectionHook(TLayoutDirectionHook Hook) {
  std::swap(LayoutDirectionHook(), Hook);
  return Hook;
}

namespace detail {

void RunRetranslateHook() {
  if (RetranslateHook()) RetranslateHook()();
}

void RunLayoutDirectionHook(bool RightToLeft) {
  if (LayoutDirectionHook()) LayoutDirectionHook()(RightToLeft);
}

}  // namespace detail

}  // namespace vx
