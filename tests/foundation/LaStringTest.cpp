#include "foundation/LaString.h"

#include <gtest/gtest.h>

#include <string>

#include "rtl/Exception.h"
#include "rtl/FormatSettings.h"
#include "rtl/SysUtils.h"

namespace vx {
namespace {

using W = TLaWideString;

TEST(LaWideString, CharacterClasses) {
  struct Case {
    char16_t C;
    bool Space, White;
  };
  const Case cases[] = {{u' ', true, true},     {u'\t', true, true},  {0x00A0, true, true},
                        {u'\n', false, true},   {u'\r', false, true}, {u'x', false, false},
                        {0x2003, false, false}, {0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.C));
    EXPECT_EQ(W::IsSpace(c.C), c.Space);
    EXPECT_EQ(W::IsWhiteSpace(c.C), c.White);
  }
  EXPECT_TRUE(W::IsAllWhiteSpace(u""));
  EXPECT_TRUE(W::IsAllWhiteSpace(u"\u00A0\u00A0\u00A0"));
  EXPECT_TRUE(W::IsAllWhiteSpace(u" \t\r\n"));
  EXPECT_FALSE(W::IsAllWhiteSpace(u"  .  "));
}

TEST(LaWideString, LettersAndDigits) {
  for (char16_t c : {u'A', u'z', u'\u00E4', u'\u0416', u'\u03A9', u'\u6F22'}) {
    EXPECT_TRUE(W::IsLetter(c)) << static_cast<int>(c);
    EXPECT_TRUE(W::IsLetterOrDigit(c)) << static_cast<int>(c);
  }
  EXPECT_FALSE(W::IsLetter(u'7'));
  EXPECT_TRUE(W::IsLetterOrDigit(u'7'));
  for (char16_t c : {u' ', u'-', u'!', u'\u00A0'}) {
    EXPECT_FALSE(W::IsLetter(c)) << static_cast<int>(c);
    EXPECT_FALSE(W::IsLetterOrDigit(c)) << static_cast<int>(c);
  }
}

TEST(LaWideString, CuttingWhiteSpace) {
  struct Case {
    std::u16string In, Leading, Trailing, Trimmed;
  };
  const Case cases[] = {
      {u"", u"", u"", u""},
      {u" \t a b \r\n", u" \t ", u" \r\n", u"a b \r\n"},
      {u"\u00A0x", u"\u00A0", u"", u"x"},
      {u"   ", u"   ", u"   ", u""},
      {u"x", u"", u"", u"x"},
  };
  for (const Case& c : cases) {
    std::u16string s = c.In;
    EXPECT_EQ(W::CutLeadingWhiteSpace(s), c.Leading);
    EXPECT_EQ(c.Leading + s, c.In);
    s = c.In;
    EXPECT_EQ(W::CutTrailingWhiteSpace(s), c.Trailing);
    EXPECT_EQ(s + c.Trailing, c.In);
    s = c.In;
    EXPECT_EQ(W::TrimLeft(s), c.Trimmed);
    EXPECT_EQ(s, c.Trimmed);
  }
}

TEST(LaWideString, CutToken) {
  struct Case {
    std::u16string In;
    bool TrimAfter;
    std::u16string Token, Rest;
  };
  const Case cases[] = {
      {u"key  value", false, u"key", u"  value"},
      {u"key \t value", true, u"key", u"value"},
      {u"single", true, u"single", u""},
      {u" lead", true, u"", u"lead"},  // leading whitespace: the empty token
      {u"", true, u"", u""},
  };
  for (const Case& c : cases) {
    std::u16string s = c.In;
    EXPECT_EQ(W::CutToken(s, c.TrimAfter), c.Token) << ToUtf8(c.In);
    EXPECT_EQ(s, c.Rest) << ToUtf8(c.In);
  }
}

TEST(LaWideString, CutFirstAndExtract) {
  struct Case {
    int Index, Count;
    std::u16string Cut, Rest;
  };
  // Index 0 means CutFirst(Count); otherwise Extract(Index, Count), on "abcdef".
  const Case cases[] = {
      {0, 2, u"ab", u"cdef"},  {0, 0, u"", u"abcdef"}, {0, -1, u"", u"abcdef"},
      {0, 99, u"abcdef", u""}, {2, 3, u"bcd", u"aef"}, {6, 5, u"f", u"abcde"},
      {1, 6, u"abcdef", u""},  {7, 1, u"", u"abcdef"}, {-1, 2, u"", u"abcdef"},
      {3, 0, u"", u"abcdef"},
  };
  for (const Case& c : cases) {
    std::u16string s = u"abcdef";
    const std::u16string cut =
        c.Index == 0 ? W::CutFirst(s, c.Count) : W::Extract(s, c.Index, c.Count);
    EXPECT_EQ(cut, c.Cut) << c.Index << "," << c.Count;
    EXPECT_EQ(s, c.Rest) << c.Index << "," << c.Count;
  }
}

TEST(LaWideString, CountCharAndCapitalizeFirst) {
  EXPECT_EQ(W::CountChar(u"a.b.c.", u'.'), 3);
  EXPECT_EQ(W::CountChar(u"", u'.'), 0);
  EXPECT_EQ(W::CapitalizeFirst(u"hELLO wORLD"), u"Hello world");
  EXPECT_EQ(W::CapitalizeFirst(u""), u"");
  EXPECT_EQ(W::CapitalizeFirst(u"1ABC"), u"1abc");
  // Non-ASCII letters stay as they are, first or not.
  EXPECT_EQ(W::CapitalizeFirst(u"\u00E4\u00C4X"), u"\u00E4\u00C4x");
}

TEST(LaString, ToStringGivesTheValue) {
  TLaWideString s(u"value");
  const TLaString& base = s;
  EXPECT_EQ(base.ToString(), u"value");
}

// The user's separator is "," throughout, as on a German system.
class DotFloat : public ::testing::Test {
 protected:
  void SetUp() override { FormatSettings().DecimalSeparator = u','; }
  void TearDown() override { ResetFormatSettings(); }
};

TEST_F(DotFloat, StrToFloatDotIgnoresTheUserSeparator) {
  EXPECT_DOUBLE_EQ(TLaString::StrToFloatDot(u"1.5"), 1.5);
  EXPECT_DOUBLE_EQ(TLaString::StrToFloatDot(u"-2.25e2"), -225.0);
  EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
}

TEST_F(DotFloat, StrToFloatDotRaisesAndRestores) {
  for (const char16_t* bad : {u"1,5", u"abc", u""}) {
    EXPECT_THROW(TLaString::StrToFloatDot(bad), EConvertError) << ToUtf8(bad);
    EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
  }
}

TEST_F(DotFloat, FloatToStrDot) {
  EXPECT_EQ(TLaString::FloatToStrDot(0.1), u"0.1");
  EXPECT_EQ(TLaString::FloatToStrDot(-1234.5), u"-1234.5");
  EXPECT_EQ(TLaString::FloatToStrDot(1.0 / 3.0), u"0.333333333333333");  // 15 digits
  EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
}

}  // namespace
}  // namespace vx
