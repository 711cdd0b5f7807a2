#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <limits>

#include "rtl/Exception.h"

namespace vx {
namespace {

TEST(SysUtils, Utf8RoundTrip) {
  const std::u16string text = u"A\u00E4\u20AC\U0001F600z";
  EXPECT_EQ(ToUtf8(text), "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80z");
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
}

TEST(SysUtils, InvalidUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string In;
    std::u16string Out;
  };
  const Case cases[] = {
      {"\xC3", u"\uFFFD"},  // truncated at the end
      {"\xC3"
       "A",
       u"\uFFFDA"},                                       // continuation byte missing
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong '/'
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xE2\x82", u"\uFFFD"},                            // truncated three-byte form
      {"\xE2\x82"
       "A",
       u"\uFFFDA"},
      {"\x80x", u"\uFFFDx"},  // stray continuation byte
      {"\xFF", u"\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(FromUtf8(c.In), c.Out) << c.In.size();
  EXPECT_EQ(ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx") << "an unpaired surrogate";
}

TEST(SysUtils, IntegerText) {
  EXPECT_EQ(IntToStr(0), u"0");
  EXPECT_EQ(IntToStr(-42), u"-42");
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), u"-9223372036854775808");
  EXPECT_EQ(UIntToStr(18446744073709551615ull), u"18446744073709551615");
  EXPECT_EQ(IntToHex(255, 4), u"00FF");
  EXPECT_EQ(IntToHex(0x12345, 2), u"12345");
}

TEST(SysUtils, StrToIntAcceptsAndRejects) {
  struct Case {
    std::u16string In;
    bool Ok;
    int32_t Value;
  };
  const Case cases[] = {
      {u"0", true, 0},
      {u"-2147483648", true, std::numeric_limits<int32_t>::min()},
      {u"2147483647", true, std::numeric_limits<int32_t>::max()},
      {u"+17", true, 17},
      {u"$FF", true, 255},
      {u"0x1f", true, 31},
      {u"$FFFFFFFF", true, -1},
      {u"2147483648", false, 0},
      {u"-2147483649", false, 0},
      {u"$100000000", false, 0},
      {u"", false, 0},
      {u"-", false, 0},
      {u"$", false, 0},
      {u" 1", false, 0},
      {u"1 ", false, 0},
      {u"12a", false, 0},
  };
  for (const Case& c : cases) {
    int32_t v = 12345;
    EXPECT_EQ(TryStrToInt(c.In, v), c.Ok) << ToUtf8(c.In);
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << ToUtf8(c.In);
    }
    EXPECT_EQ(StrToIntDef(c.In, 7), c.Ok ? c.Value : 7);
  }
  int64_t big = 0;
  EXPECT_TRUE(TryStrToInt64(u"-9223372036854775808", big));
  EXPECT_EQ(big, std::numeric_limits<int64_t>::min());
  EXPECT_FALSE(TryStrToInt64(u"9223372036854775808", big));
}

TEST(SysUtils, StrToIntErrorNamesTheText) {
  try {
    StrToInt(u"12x");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'12x' is not a valid integer value");
  }
}

TEST(SysUtils, CaseMappingAndComparison) {
  EXPECT_EQ(UpperCase(u"abc\u00E4"), u"ABC\u00E4") << "plain UpperCase is ASCII only";
  EXPECT_EQ(AnsiUpperCase(u"abc\u00E4\u0161\u03B1\u0436\u0451"),
            u"ABC\u00C4\u0160\u0391\u0416\u0401");
  EXPECT_EQ(AnsiLowerCase(u"\u00C4\u0160\u0391\u0416\u0401"), u"\u00E4\u0161\u03B1\u0436\u0451");
  EXPECT_EQ(CompareText(u"abc", u"ABD"), -1);
  EXPECT_EQ(CompareText(u"abc", u"ABC"), 0);
  EXPECT_EQ(CompareText(u"ab", u"ABC"), -1);
  EXPECT_TRUE(SameText(u"Vexilon", u"VEXILON"));
  EXPECT_FALSE(SameText(u"\u00E4", u"\u00C4"));
  EXPECT_TRUE(AnsiSameText(u"\u00E4", u"\u00C4"));
  EXPECT_LT(AnsiCompareText(u"\u00E4a", u"\u00C4B"), 0);
  EXPECT_GT(AnsiCompareStr(u"b", u"a"), 0);
}

TEST(SysUtils, TrimAndReplace) {
  EXPECT_EQ(Trim(u" \t a b \r\n"), u"a b");
  EXPECT_EQ(TrimLeft(u"  a "), u"a ");
  EXPECT_EQ(TrimRight(u"  a "), u"  a");
  EXPECT_EQ(Trim(u"   "), u"");
  EXPECT_EQ(StringReplaceAll(u"a%sb%s", u"%s", u"xx"), u"axxbxx");
  EXPECT_EQ(StringReplaceAll(u"aaa", u"aa", u"b"), u"ba");
  EXPECT_EQ(StringReplaceAll(u"abc", u"", u"x"), u"abc");
}

}  // namespace
}  // namespace vx
