// The portable helpers of the language manager.
#include "localization/LaResource.h"

#include "rtl/FormatPlaceholders.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(LaResource, LanguageIds) {
  EXPECT_EQ(MakeLangId(7, 1), 0x0407);
  EXPECT_EQ(PrimaryLangId(0x0C0A), 10);
  EXPECT_EQ(SubLangId(0x0C0A), 3);
  EXPECT_EQ(PrimaryLangId(0xFFFF), 0x3FF);
  EXPECT_EQ(SubLangId(0xFFFF), 0x3F);
}

TEST(LaResource, RightToLeft) {
  for (const char16_t* code : {u"ARA", u"HE", u"far", u"ar", u"HEB"})
    EXPECT_TRUE(IsRightToLeftLanguage(code));
  for (const char16_t* code : {u"ENU", u"", u"A", u"DEU", u"URD"})
    EXPECT_FALSE(IsRightToLeftLanguage(code));
}

TEST(LaResource, SatelliteCodes) {
  for (const char16_t* code : {u"DEU", u"DE", u"ARA"}) EXPECT_TRUE(IsSatelliteCode(code));
  for (const char16_t* code : {u"", u"D", u"DEUT", u"deu", u"D.U", u"..\\", u"DE\u00C4", u"E1"})
    EXPECT_FALSE(IsSatelliteCode(code));
  EXPECT_EQ(SatelliteFileName(u"C:\\a.b\\setup.exe", u"DEU"), u"C:\\a.b\\setup.DEU");
  EXPECT_EQ(SatelliteFileName(u"C:\\a.b\\setup", u"DE"), u"C:\\a.b\\setup.DE");
}

TEST(LaResource, TranslateDatePicture) {
  const struct {
    const char16_t* In;
    int Calendar;
    uint16_t System;
    const char16_t* Out;
  } cases[] = {
      {u"dd.MM.yyyy", 1, 9, u"dd.MM.yyyy"},
      {u"gg yyyy/M/d", 1, 9, u"gg yyyy/M/d"},
      {u"gg yyyy/M/d", 1, 17, u" yyyy/M/d"},  // Gregorian on a Japanese system: no eras
      {u"Gyyyy", 2, 4, u"yyyy"},
      {u"gg yyyy/M/d", 3, 17, u"ggg eeee/M/d"},
      {u"GGyy.M.d", 4, 9, u"gggee.M.d"},
      {u"y/Y/yyy", 5, 9, u"e/e/eee"},
      {u"g \U0001F600y", 3, 9, u"g \U0001F600e"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TranslateDatePicture(c.In, c.Calendar, c.System), c.Out)
        << c.Calendar << " " << c.System;
}

TEST(LaResource, HooksAreReplaceable) {
  std::vector<int> calls;
  SetRetranslateHook([&] {
    calls.push_back(1);
    return true;
  });
  TRetranslateHook previous = SetRetranslateHook([&] {
    calls.push_back(2);
    return true;
  });
  previous();
  EXPECT_EQ(calls, std::vector<int>{1});
  SetRetranslateHook({});
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

TEST(FormatPlaceholders, SameArguments) {
  const struct {
    const char16_t* English;
    const char16_t* Translation;
    bool Same;
  } cases[] = {
      {u"Cannot create %s", u"Kann %s nicht erstellen", true},
      {u"Entry %d of %s", u"%d. Eintrag von %s", true},
      {u"%0:s to %1:s", u"%1:s von %0:s", true},  // reordered through indexes
      {u"%s %s", u"%1:s %0:s", true},
      {u"%d%%", u"%d %%", true},  // literal percent signs
      {u"%s", u"%-10.3s", true},  // width and precision
      {u"%d", u"%u", true},       // both integers
      {u"%.*f", u"%.*f", true},
      {u"Cannot create %s", u"Verzeichnis %d", false},  // other kind
      {u"Cannot create %s", u"Verzeichnis", false},     // fewer
      {u"%s", u"%s %s", false},                         // more
      {u"%s", u"%1:s", false},                          // another index
      {u"%s", u"%s %", false},                          // dangling percent sign
      {u"%s", u"%y", false},                            // unknown type
      {u"%s", u"%0:s %0:d", false},                     // one index, two kinds
      {u"%.*f", u"%f", false},                          // "*" reads an integer
      {u"plain", u"schlicht", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SamePlaceholders(std::u16string_view(c.English), std::u16string_view(c.Translation)),
              c.Same)
        << std::string(c.Translation,
                       c.Translation + std::char_traits<char16_t>::length(c.Translation));
  }
}

// The smallest image the checks accept, then the faults each check catches.
std::vector<uint8_t> TinyImage() {
  std::vector<uint8_t> b(0x400, 0);
  const auto put16 = [&](size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  const auto put32 = [&](size_t at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  b[0] = 'M';
  b[1] = 'Z';
  put32(0x3C, 0x80);
  put32(0x80, 0x00004550);
  put16(0x86, 1);                 // one section
  put16(0x94, 0xE0);              // PE32 optional header size
  put16(0x98, 0x10B);             // PE32
  put32(0x98 + 92, 16);           // data directories
  put32(0x98 + 96 + 16, 0x1000);  // resources at 0x1000 ...
  put32(0x98 + 96 + 20, 0x10);    // ... 16 bytes
  const size_t section = 0x98 + 0xE0;
  put32(section + 12, 0x1000);      // virtual address
  put32(section + 16, 0x200);       // raw size
  put32(section + 20, 0x200);       // raw offset
  put32(section + 36, 0x40000040);  // initialised data, readable
  return b;
}

TEST(InspectModuleImage, ChecksWhatTheLoaderReads) {
  std::vector<uint8_t> image = TinyImage();
  TModuleImageInfo info = InspectModuleImage(image.data(), image.size());
  EXPECT_TRUE(info.Valid);
  EXPECT_FALSE(info.HasCode);
  EXPECT_EQ(info.EntryPoint, 0u);
  EXPECT_EQ(info.ResourceSize, 0x10u);
  EXPECT_EQ(info.SectionCount, 1);

  for (size_t size : {size_t(0), size_t(2), size_t(0x90), size_t(0x180), size_t(0x3FF)})
    EXPECT_FALSE(InspectModuleImage(image.data(), size).Valid) << size;  // truncated
  EXPECT_FALSE(InspectModuleImage(nullptr, 0).Valid);

  std::vector<uint8_t> farHeader = image;
  farHeader[0x3C] = 0xF0;
  farHeader[0x3D] = 0xFF;
  EXPECT_FALSE(InspectModuleImage(farHeader.data(), farHeader.size()).Valid);

  std::vector<uint8_t> resourcesOutside = image;
  resourcesOutside[0x98 + 96 + 17] = 0x30;  // resources at 0x3000, in no section
  EXPECT_FALSE(InspectModuleImage(resourcesOutside.data(), resourcesOutside.size()).Valid);

  std::vector<uint8_t> code = image;
  code[0x98 + 0xE0 + 36] = 0x20;  // IMAGE_SCN_CNT_CODE
  EXPECT_TRUE(InspectModuleImage(code.data(), code.size()).HasCode);
}

}  // namespace
}  // namespace vx
