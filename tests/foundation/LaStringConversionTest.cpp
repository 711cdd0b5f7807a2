// Conversion through the system and through MLang: the real ones under Wine, the iconv
// stand-ins natively. No code-page table here: routing is what each test installs.
#include <gtest/gtest.h>

#include <string>

#include "foundation/LaMultiLanguage.h"
#include "foundation/LaString.h"
#include "rtl/Exception.h"
#include "rtl/SysUtils.h"

namespace vx {
namespace {

using namespace std::string_literals;

// "a日b本c" in ISO-2022-JP: every switch between ASCII and kanji costs an escape.
const std::u16string kMixed = u"a\u65E5b\u672Cc";
const std::string kMixedJis = "a\x1B$BF|\x1B(Bb\x1B$BK\\\x1B(Bc";

bool Is50220(uint32_t CodePage) {
  return CodePage == 50220;
}

// Installs routing for one test and puts the previous one back.
class Route {
 public:
  explicit Route(TCodePageRouting Routing) : Saved_(SetCodePageRouting(Routing)) {}
  ~Route() { SetCodePageRouting(Saved_); }

 private:
  TCodePageRouting Saved_;
};

TEST(LaStringConversion, SystemCodePages) {
  struct Case {
    uint32_t CodePage;
    std::u16string Text;
    std::string Bytes;
  };
  const Case cases[] = {
      {1252, u"caf\u00E9 \u20AC", "caf\xE9 \x80"},
      {932, u"\u65E5\u672Ca",
       "\x93\xFA\x96\x7B"
       "a"},
      {65001, u"\u00E9\u65E5", "\xC3\xA9\xE6\x97\xA5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.CodePage);
    EXPECT_EQ(TLaString::FromUnicode(c.Text, c.CodePage), c.Bytes);
    EXPECT_EQ(TLaString::ToUnicode(c.Bytes, c.CodePage), c.Text);
  }
}

TEST(LaStringConversion, ZeroUnitsKeepTheirPlaces) {
  const std::string bytes = "\0a\0\0\xE9\0"s;
  const std::u16string text = u"\0a\0\0\u00E9\0"s;
  EXPECT_EQ(TLaString::ToUnicode(bytes, 1252), text);
  EXPECT_EQ(TLaString::FromUnicode(text, 1252), bytes);
  EXPECT_EQ(TLaString::ToUnicode("\0"s, 1252), u"\0"s);
  EXPECT_EQ(TLaString::FromUnicode(u"\0"s, 1252), "\0"s);
  EXPECT_EQ(TLaString::ToUnicode("", 1252), u"");
  EXPECT_EQ(TLaString::FromUnicode(u"", 1252), "");
}

TEST(LaStringConversion, FlagRefusingCodePageTakesTheSecondAttempt) {
  // UTF-7 refuses the conversion flags.
  std::string bytes;
  uint32_t error = 0;
  EXPECT_EQ(conv::SystemFromUnicode(u"a+b", 65000, true, bytes, error), 0);
  EXPECT_EQ(error, conv::kErrorInvalidFlags);
  EXPECT_EQ(TLaString::FromUnicode(u"a+b", 65000), "a+-b");
}

TEST(LaStringConversion, UnconvertibleWithoutMLang) {
  // Unknown to everything: the bytes give nothing, the text raises with the system's code.
  EXPECT_EQ(TLaString::ToUnicode("abc\0def"s, 12345), u"\0"s);
  try {
    TLaString::FromUnicode(u"abc", 12345);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"WideCharToMultiByte failed: 87");
  }
}

TEST(LaStringConversion, MLangOnlyCodePageGoesThroughMLang) {
  // The system refuses 50220 here (Wine, and the native stand-in alike).
  EXPECT_THROW(TLaString::FromUnicode(kMixed, 50220), Exception);
  Route route({Is50220, nullptr});
  EXPECT_EQ(TLaString::FromUnicode(kMixed, 50220), kMixedJis);
  EXPECT_EQ(TLaString::ToUnicode(kMixedJis, 50220), kMixed);
  EXPECT_EQ(TLaString::FromUnicode(u"x\0"s + kMixed, 50220), "x\0"s + kMixedJis);
}

TEST(LaStringConversion, MLangServesAsFallback) {
  Route route({nullptr, Is50220});
  EXPECT_EQ(TLaString::FromUnicode(kMixed, 50220), kMixedJis);
  // The fallback is for the way out only.
  EXPECT_EQ(TLaString::ToUnicode(kMixedJis, 50220), u"");
}

TEST(MultiLanguage, AlternatingKanjiIsNeverCut) {
  // Twice the input length is far too little here: each pair "a日" needs 9 bytes.
  std::u16string text;
  std::string jis;
  for (int i = 0; i < 50; ++i) {
    text += u"a\u65E5";
    jis += "a\x1B$BF|\x1B(B";
  }
  TMultiLanguage ml;
  EXPECT_EQ(ml.FromUnicode(text, 50220), jis);
  EXPECT_EQ(ml.ToUnicode(jis, 50220), text);
  EXPECT_TRUE(ml.Available());
}

TEST(MultiLanguage, GeneralFailureEndsAvailability) {
  TMultiLanguage ml;
  EXPECT_TRUE(ml.Available());
  EXPECT_EQ(ml.ToUnicode("", 12345), u"");  // nothing to convert, nothing asked
  try {
    ml.ToUnicode("abc", 12345);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Could not convert the string");
  }
  EXPECT_FALSE(ml.Available());
  // The process-wide instance is another one and unaffected.
  EXPECT_TRUE(MultiLanguage().Available());
}

TEST(MultiLanguage, UnavailableMLangLeavesMLangOnlyPagesToTheSystem) {
  TMultiLanguage& ml = MultiLanguage();
  EXPECT_THROW(ml.FromUnicode(u"abc", 12345), Exception);
  ASSERT_FALSE(ml.Available());
  Route route({Is50220, Is50220});
  EXPECT_EQ(TLaString::ToUnicode(kMixedJis, 50220), u"");
  EXPECT_THROW(TLaString::FromUnicode(kMixed, 50220), Exception);
}

TEST(MultiLanguage, EnumCodePages) {
  TMultiLanguage ml;
  bool saw1252 = false, saw50220 = false;
  int count = 0;
  ml.EnumCodePages([&](uint32_t CodePage, const std::u16string&, const std::u16string&) {
    ++count;
    saw1252 |= CodePage == 1252;
    saw50220 |= CodePage == 50220;
  });
  EXPECT_GT(count, 20);
  EXPECT_TRUE(saw1252);
  EXPECT_TRUE(saw50220);
  EXPECT_TRUE(ml.Available());
}

}  // namespace
}  // namespace vx
