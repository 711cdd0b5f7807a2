#include "rtl/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "rtl/Exception.h"
#include "rtl/FormatSettings.h"
#include "rtl/SysUtils.h"

namespace vx {
namespace {

struct FormatCase {
  const char16_t* Format;
  std::vector<TVarRec> Args;
  const char16_t* Expected;
};

std::u16string FormatWith(const FormatCase& c, const TFormatSettings& settings) {
  return Format(c.Format, c.Args.data(), c.Args.size(), settings);
}

void ExpectTable(const std::vector<FormatCase>& cases, const TFormatSettings& settings) {
  for (const FormatCase& c : cases) {
    try {
      EXPECT_EQ(ToUtf8(FormatWith(c, settings)), ToUtf8(c.Expected))
          << "format: " << ToUtf8(c.Format);
    } catch (const Exception& e) {
      ADD_FAILURE() << "format: " << ToUtf8(c.Format) << " raised: " << e.what();
    }
  }
}

TFormatSettings GermanSettings() {
  TFormatSettings s;
  s.DecimalSeparator = u',';
  s.ThousandSeparator = u'.';
  s.CurrencyString = u"\u20AC";
  s.CurrencyFormat = 3;
  s.NegCurrFormat = 8;
  s.CurrencyDecimals = 2;
  return s;
}

// Restores the process-wide settings that a test changes.
class FormatSettingsTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetFormatSettings(); }
};

TEST(FormatTest, IntegersStringsAndPadding) {
  ExpectTable(
      {
          {u"plain text", {}, u"plain text"},
          {u"100%%", {}, u"100%"},
          {u"%d", {42}, u"42"},
          {u"%d", {-42}, u"-42"},
          {u"%D files", {7}, u"7 files"},
          {u"[%5d]", {42}, u"[   42]"},
          {u"[%-5d]", {42}, u"[42   ]"},
          {u"[%2d]", {12345}, u"[12345]"},
          {u"%.4d", {-42}, u"-0042"},
          {u"[%6.4d]", {-42}, u"[ -0042]"},
          {u"%d", {std::numeric_limits<int64_t>::min()}, u"-9223372036854775808"},
          {u"%d", {std::numeric_limits<uint64_t>::max()}, u"18446744073709551615"},
          {u"%u", {-1}, u"4294967295"},
          {u"%u", {-5000000000LL}, u"18446744068709551616"},
          {u"%u", {3000000000U}, u"3000000000"},
          {u"%x", {255}, u"FF"},
          {u"%.4x", {255}, u"00FF"},
          {u"%x", {-1}, u"FFFFFFFF"},
          {u"%x", {-4294967296LL}, u"FFFFFFFF00000000"},
          {u"%x", {std::numeric_limits<int64_t>::min()}, u"8000000000000000"},
          {u"%s", {u"abc"}, u"abc"},
          {u"%S", {u"abc"}, u"abc"},
          {u"%.2s", {u"abc"}, u"ab"},
          {u"%.0s", {u"abc"}, u""},
          {u"[%5s]", {u"abc"}, u"[  abc]"},
          {u"[%-5s]", {u"abc"}, u"[abc  ]"},
          {u"[%-5.2s]", {u"abc"}, u"[ab   ]"},
          {u"%s", {u'x'}, u"x"},
          {u"[%3s]", {u'x'}, u"[  x]"},
          {u"%s", {u""}, u""},
          {u"%s=%d (%s)", {u"size", 10, u'k'}, u"size=10 (k)"},
      },
      TFormatSettings());
}

TEST(FormatTest, StringArgumentKinds) {
  const std::u16string owned = u"owned";
  const std::u16string_view view = u"viewed";
  EXPECT_EQ(Format(u"%s %s", {owned, view}), u"owned viewed");
  EXPECT_EQ(Format(u"%s", {static_cast<const char16_t*>(nullptr)}), u"");
}

TEST(FormatTest, PointerIsFullWidthHex) {
  int object = 0;
  const void* p = &object;
  const std::u16string text = Format(u"%p", {p});
  ASSERT_EQ(text.size(), sizeof(void*) * 2);
  EXPECT_EQ(text, IntToHex(reinterpret_cast<uintptr_t>(p), static_cast<int>(sizeof(void*) * 2)));
  EXPECT_EQ(Format(u"%p", {static_cast<const void*>(nullptr)}),
            std::u16string(sizeof(void*) * 2, u'0'));
}

TEST(FormatTest, IndexesAndStar) {
  ExpectTable(
      {
          {u"%1:s %0:s", {u"a", u"b"}, u"b a"},
          // Unnumbered specifiers continue after the selected one.
          {u"%1:s %0:s %s", {u"a", u"b"}, u"b a b"},
          {u"%0:s-%0:s", {u"a"}, u"a-a"},
          {u"%2:s %s %0:s", {u"a", u"b", u"c", u"d"}, u"c d a"},
          {u"[%1:-4s]", {u"a", u"b"}, u"[b   ]"},
          {u"[%*d]", {5, 42}, u"[   42]"},
          {u"[%-*d]", {5, 42}, u"[42   ]"},
          {u"%.*f", {3, 3.14159}, u"3.142"},
          {u"[%*.*f]", {8, 2, 3.14159}, u"[    3.14]"},
          {u"%.*s", {2, u"abc"}, u"ab"},
          {u"%*d %s", {3U, 7, u"x"}, u"  7 x"},
      },
      TFormatSettings());
}

TEST(FormatTest, Floats) {
  const double inf = std::numeric_limits<double>::infinity();
  ExpectTable(
      {
          {u"%f", {3.14159}, u"3.14"},
          {u"%f", {-1.0}, u"-1.00"},
          {u"[%8.3f]", {-1.5}, u"[  -1.500]"},
          {u"%.0f", {2.5}, u"3"},
          // Exact halves round away from zero; 2.675 is stored just below the half.
          {u"%.2f", {0.125}, u"0.13"},
          {u"%.2f", {-0.125}, u"-0.13"},
          {u"%.2f", {2.675}, u"2.67"},
          {u"%.2f", {0.995}, u"0.99"},
          {u"%.1f", {9.96}, u"10.0"},
          {u"%.1f", {-0.04}, u"0.0"},
          {u"%f", {1e20}, u"100000000000000000000.00"},
          {u"%f", {0.0}, u"0.00"},
          {u"%.20f", {0.1}, u"0.100000000000000006"},
          {u"%f", {2.5L}, u"2.50"},
          {u"%e", {1234.5678}, u"1.23456780000000E+003"},
          {u"%.3e", {1234.5678}, u"1.23E+003"},
          {u"%.1e", {9.96}, u"1E+001"},
          {u"%e", {-0.000123}, u"-1.23000000000000E-004"},
          {u"%e", {0.0}, u"0.00000000000000E+000"},
          {u"%e", {1e-300}, u"1.00000000000000E-300"},
          // Rounding carries into a new leading digit and exponent.
          {u"%E", {0.99999999999999994}, u"1.00000000000000E+000"},
          {u"%g", {1234.5678}, u"1234.5678"},
          {u"%g", {0.1}, u"0.1"},
          {u"%g", {-2.5}, u"-2.5"},
          {u"%g", {0.0}, u"0"},
          {u"%g", {1.0 / 3}, u"0.333333333333333"},
          {u"%g", {2.0 / 3}, u"0.666666666666667"},
          {u"%g", {1e14}, u"100000000000000"},
          {u"%g", {1e15}, u"1E+015"},
          {u"%g", {123456789012345678.0}, u"1.23456789012346E+017"},
          {u"%g", {0.00001}, u"0.00001"},
          {u"%g", {0.0000012}, u"1.2E-006"},
          {u"%.3g", {1234.5}, u"1.23E+003"},
          {u"%.3g", {0.0012345}, u"0.00123"},
          {u"%n", {1234567.891}, u"1,234,567.89"},
          {u"%.0n", {-1234.5}, u"-1,235"},
          {u"%n", {999.999}, u"1,000.00"},
          {u"%n", {12.0}, u"12.00"},
          {u"%.1n", {123456.0}, u"123,456.0"},
          {u"%f", {std::nan("")}, u"NAN"},
          {u"%e", {inf}, u"INF"},
          {u"%g", {-inf}, u"-INF"},
          {u"[%5n]", {inf}, u"[  INF]"},
      },
      TFormatSettings());
}

TEST(FormatTest, Currency) {
  TFormatSettings s;
  s.CurrencyString = u"$";
  s.CurrencyDecimals = 2;
  const std::u16string positive[] = {u"$1,234.50", u"1,234.50$", u"$ 1,234.50", u"1,234.50 $"};
  for (uint8_t f = 0; f < 4; ++f) {
    s.CurrencyFormat = f;
    EXPECT_EQ(Format(u"%m", {1234.5}, s), positive[f]) << "CurrencyFormat " << int(f);
  }
  const std::u16string negative[] = {
      u"($1,234.50)", u"-$1,234.50",  u"$-1,234.50",   u"$1,234.50-",
      u"(1,234.50$)", u"-1,234.50$",  u"1,234.50-$",   u"1,234.50$-",
      u"-1,234.50 $", u"-$ 1,234.50", u"1,234.50 $-",  u"$ 1,234.50-",
      u"$ -1,234.50", u"1,234.50- $", u"($ 1,234.50)", u"(1,234.50 $)"};
  for (uint8_t f = 0; f < 16; ++f) {
    s.NegCurrFormat = f;
    EXPECT_EQ(Format(u"%m", {-1234.5}, s), negative[f]) << "NegCurrFormat " << int(f);
  }
  s.CurrencyFormat = 0;
  s.NegCurrFormat = 0;
  ExpectTable(
      {
          {u"%.0m", {1234.5}, u"$1,235"},
          {u"%.3m", {-1.5}, u"($1.500)"},
          // Rounds to zero: no negative pattern.
          {u"%m", {-0.001}, u"$0.00"},
          {u"[%12m]", {1.0}, u"[       $1.00]"},
      },
      s);
  // The defaults: no currency string, no decimals.
  EXPECT_EQ(Format(u"%m", {1234.5}, TFormatSettings()), u"1,235");
}

TEST(FormatTest, GermanSettingsPassedExplicitly) {
  const TFormatSettings de = GermanSettings();
  ExpectTable(
      {
          {u"%f", {1234.5}, u"1234,50"},
          {u"%n", {1234567.5}, u"1.234.567,50"},
          {u"%m", {1234.5}, u"1.234,50 \u20AC"},
          {u"%m", {-1234.5}, u"-1.234,50 \u20AC"},
          {u"%e", {1.5}, u"1,50000000000000E+000"},
          {u"%g", {0.5}, u"0,5"},
          {u"%d", {1234567}, u"1234567"},
      },
      de);
  EXPECT_EQ(FloatToStr(2.5, de), u"2,5");
  EXPECT_EQ(StrToFloat(u"1,5", de), 1.5);
  EXPECT_THROW(StrToFloat(u"1.5", de), EConvertError);
  // The process-wide settings were not involved.
  EXPECT_EQ(Format(u"%n", {1234.5}), u"1,234.50");
}

TEST(FormatTest, ErrorsNameTheWholeFormat) {
  const std::vector<FormatCase> cases = {
      {u"Size: %d MB", {u"abc"}, nullptr},
      {u"%d", {1.5}, nullptr},
      {u"%u", {u'x'}, nullptr},
      {u"%x", {1.0}, nullptr},
      {u"%f", {1}, nullptr},
      {u"%e", {u"1.5"}, nullptr},
      {u"%m", {1U}, nullptr},
      {u"%s", {1}, nullptr},
      {u"%s", {2.0}, nullptr},
      {u"%p", {1}, nullptr},
      {u"%d", {static_cast<const void*>(nullptr)}, nullptr},
      {u"%s", {}, nullptr},
      {u"%d %d", {1}, nullptr},
      {u"%2:d", {1, 2}, nullptr},
      {u"%1:d %d", {1, 2}, nullptr},
      {u"%*d", {u"5", 1}, nullptr},
      {u"%.*f", {1.0, 1.0}, nullptr},
      {u"%*d", {5}, nullptr},
      {u"%k", {1}, nullptr},
      {u"%c", {u'x'}, nullptr},
      {u"%", {}, nullptr},
      {u"abc %", {1}, nullptr},
      {u"%5", {1}, nullptr},
      {u"%-", {1}, nullptr},
      {u"%.", {1.0}, nullptr},
      {u"%1:", {1, 2}, nullptr},
      {u"% d", {1}, nullptr},
      // Absurd widths are refused rather than allocated.
      {u"%99999999d", {1}, nullptr},
      {u"%*d", {100000000, 1}, nullptr},
  };
  for (const FormatCase& c : cases) {
    try {
      const std::u16string result = FormatWith(c, TFormatSettings());
      ADD_FAILURE() << "format: " << ToUtf8(c.Format) << " gave: " << ToUtf8(result);
    } catch (const EConvertError& e) {
      EXPECT_EQ(ToUtf8(e.Message()),
                "Format '" + ToUtf8(c.Format) + "' invalid or incompatible with argument");
    }
  }
}

TEST(FormatTest, ExtraArgumentsAreIgnored) {
  EXPECT_EQ(Format(u"%d", {1, 2, u"three"}), u"1");
}

TEST_F(FormatSettingsTest, ProcessWideSettingsAreTheDefault) {
  FormatSettings().DecimalSeparator = u',';
  FormatSettings().ThousandSeparator = u' ';
  EXPECT_EQ(Format(u"%.1n", {12345.25}), u"12 345,3");
  EXPECT_EQ(FloatToStr(2.5), u"2,5");
  EXPECT_EQ(StrToFloat(u"2,5"), 2.5);
  ResetFormatSettings();
  EXPECT_EQ(Format(u"%.1n", {12345.25}), u"12,345.3");
  EXPECT_EQ(FloatToStr(2.5), u"2.5");
}

TEST(FloatConversionTest, FloatToStr) {
  const struct {
    double Value;
    const char16_t* Expected;
  } cases[] = {
      {0.0, u"0"},
      {-0.0, u"0"},
      {1.5, u"1.5"},
      {-2.25, u"-2.25"},
      {0.1, u"0.1"},
      {0.1 + 0.2, u"0.3"},
      {100.0, u"100"},
      {1e20, u"1E20"},
      {123456789012345.0, u"123456789012345"},
      {1234567890123456.0, u"1.23456789012346E15"},
      {0.00001, u"0.00001"},
      {1.5e-7, u"1.5E-7"},
      {-1e-300, u"-1E-300"},
      {std::numeric_limits<double>::max(), u"1.79769313486232E308"},
      {std::numeric_limits<double>::denorm_min(), u"4.94065645841247E-324"},
      {std::nan(""), u"NAN"},
      {-std::numeric_limits<double>::infinity(), u"-INF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUtf8(FloatToStr(c.Value, TFormatSettings())), ToUtf8(c.Expected)) << c.Value;
  }
}

TEST(FloatConversionTest, StrToFloatAcceptsNumbers) {
  const struct {
    const char16_t* Text;
    double Expected;
  } cases[] = {
      {u"1.5", 1.5},
      {u"  -2.25\t", -2.25},
      {u"+3", 3.0},
      {u".5", 0.5},
      {u"5.", 5.0},
      {u"1e3", 1000.0},
      {u"1.5E-2", 0.015},
      {u"-1.5e+2", -150.0},
      {u"0.1", 0.1},
      {u"007", 7.0},
      {u"123456789012345678901234567890", 1.2345678901234568e29},
      {u"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {u"1e-400", 0.0},
      {u"0.000000000000000000001e-390", 0.0},
  };
  for (const auto& c : cases) {
    double value = -999;
    EXPECT_TRUE(TryStrToFloat(c.Text, value, TFormatSettings())) << ToUtf8(c.Text);
    EXPECT_EQ(value, c.Expected) << ToUtf8(c.Text);
  }
}

TEST(FloatConversionTest, StrToFloatRejectsOtherText) {
  const char16_t* cases[] = {u"",      u"  ",    u"abc",  u"1.5x",  u"1,5",   u"1e",
                             u"1e+",   u"e5",    u".",    u"--1",   u"1 5",   u"+",
                             u"1.2.3", u"1e400", u"0x10", u"1e5.5", u"\u0661"};
  for (const char16_t* text : cases) {
    double value = 42;
    EXPECT_FALSE(TryStrToFloat(text, value, TFormatSettings())) << ToUtf8(text);
    EXPECT_EQ(value, 42) << "value changed on failure: " << ToUtf8(text);
  }
  try {
    StrToFloat(u" 1,5 ", TFormatSettings());
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"' 1,5 ' is not a valid floating point value");
  }
}

TEST(FloatConversionTest, FormattedValuesReadBack) {
  const TFormatSettings de = GermanSettings();
  for (double v : {0.5, -123.25, 1e-10, 6.02214076e23, 987654321.125}) {
    EXPECT_EQ(StrToFloat(FloatToStr(v, de), de), v);
    EXPECT_EQ(StrToFloat(Format(u"%e", {v}, de), de), v);
  }
}

}  // namespace
}  // namespace vx
