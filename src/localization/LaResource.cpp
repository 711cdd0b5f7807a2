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

TModuleImageInfo InspectModuleImage(const uint8_t* Data, size_t Size) {
  TModuleImageInfo info;
  const auto u16 = [&](size_t at) { return static_cast<uint32_t>(Data[at] | Data[at + 1] << 8); };
  const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (!Data || Size < 64 || Data[0] != 'M' || Data[1] != 'Z') return info;
  const size_t pe = u32(0x3C);
  if (pe > Size || Size - pe < 24 + 2 || u32(pe) != 0x00004550) return info;
  const size_t sections = u16(pe + 6);
  const size_t optional = pe + 24;
  const size_t optionalSize = u16(pe + 20);
  if (Size - optional < optionalSize || optionalSize < 2) return info;
  const uint32_t magic = u16(optional);
  if (magic != 0x10B && magic != 0x20B) return info;
  info.Is64 = magic == 0x20B;
  // Data directories: count, then (address, size) pairs; 1 imports, 2 resources.
  const size_t countAt = optional + (info.Is64 ? 108 : 92);
  if (optionalSize < (info.Is64 ? 112u : 96u)) return info;
  const uint32_t directories = u32(countAt);
  const auto directory = [&](uint32_t index, uint32_t& address, uint32_t& size) {
    address = size = 0;
    if (index >= directories || 4 + (index + 1) * 8 > optionalSize - (countAt - optional)) return;
    address = u32(countAt + 4 + index * 8);
    size = u32(countAt + 8 + index * 8);
  };
  info.EntryPoint = u32(optional + 16);
  uint32_t importAddress, resourceAddress;
  directory(1, importAddress, info.ImportSize);
  directory(2, resourceAddress, info.ResourceSize);
  const size_t table = optional + optionalSize;
  if (table > Size || (Size - table) / 40 < sections) return info;
  bool resourceInside = info.ResourceSize == 0;
  for (size_t i = 0; i < sections; ++i) {
    const size_t at = table + i * 40;
    const uint32_t virtualAddress = u32(at + 12);
    const uint32_t rawSize = u32(at + 16);
    const uint32_t rawOffset = u32(at + 20);
    const uint32_t characteristics = u32(at + 36);
    if (rawSize != 0 && (rawOffset > Size || Size - rawOffset < rawSize)) return info;
    // IMAGE_SCN_CNT_CODE, IMAGE_SCN_MEM_EXECUTE
    if (characteristics & (0x20 | 0x20000000)) info.HasCode = true;
    if (resourceAddress >= virtualAddress && resourceAddress - virtualAddress < rawSize &&
        info.ResourceSize <= rawSize - (resourceAddress - virtualAddress))
      resourceInside = true;
  }
  info.SectionCount = static_cast<int>(sections);
  info.Valid = resourceInside;
  return info;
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

bool RunRetranslateHook() {
  return RetranslateHook() ? RetranslateHook()() : true;
}

void RunLayoutDirectionHook(bool RightToLeft) {
  if (LayoutDirectionHook()) LayoutDirectionHook()(RightToLeft);
}

}  // namespace detail

}  // namespace vx
