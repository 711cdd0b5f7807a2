// The portable helpers of the language manager.
#include "localization/LaResource.h"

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
  SetRetranslateHook([&] { calls.push_back(1); });
  TRetranslateHook previous = SetRetranslateHook([&] { calls.push_back(2); });
  previous();
  EXPECT_EQ(calls, std::vector<int>{1});
  SetRetranslateHook({});
}

}  // namespace
}  // namespace vx
