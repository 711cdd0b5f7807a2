// Conversion through the system and through MLang: the real ones under Wine, the iconv
// stand-ins natively. No code-page table here: routing is what each test installs.
#include <gtest/gtest.h>

#include <memory>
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

bool Always(uint32_t) {
  return true;
}

// Installs a setting for one test and puts the previous one back.
template <class T, T (*Set)(T)>
class Installed {
 public:
  explicit Installed(T Value) : Saved_(Set(Value)) {}
  ~Installed() { Set(Saved_); }
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;

 private:
  T Saved_;
};
using Route = Installed<TCodePageRouting, SetCodePageRouting>;
// Stands in for the system's conversion from UTF-16.
using SystemFromUnicode = Installed<TSystemFromUnicode, SetSystemFromUnicode>;

// Answers that succeed with nothing but the terminator.
int NothingWithFlags(std::u16string_view Text, uint32_t CodePage, bool WithFlags,
                     std::string& Bytes, uint32_t& Error) {
  if (!WithFlags) return conv::SystemFromUnicode(Text, CodePage, false, Bytes, Error);
  Bytes.clear();
  return 1;
}
int NothingEver(std::u16string_view, uint32_t, bool, std::string& Bytes, uint32_t&) {
  Bytes.clear();
  return 1;
}
int RefusesFlagsThenNothing(std::u16string_view, uint32_t, bool WithFlags, std::string& Bytes,
                            uint32_t& Error) {
  Bytes.clear();
  if (!WithFlags) return 1;
  Error = conv::kErrorInvalidFlags;
  return 0;
}

// A converter that answers Code at one step and otherwise converts ASCII by widening or
// narrowing; a failing step leaves the sizes alone. Counts every call.
class TScriptedSession : public conv::TMLangSession {
 public:
  enum TStep { stInitialize, stConvert };
  TScriptedSession(TStep Step, int32_t Code, int& Calls)
      : Step_(Step), Code_(Code), Calls_(Calls) {}

  int32_t Initialize(uint32_t, uint32_t) override {
    ++Calls_;
    return Step_ == stInitialize ? Code_ : conv::kOk;
  }
  int32_t ToUnicode(const char* Src, uint32_t& SrcSize, char16_t* Dst, uint32_t& DstSize) override {
    return Convert(Src, SrcSize, Dst, DstSize);
  }
  int32_t FromUnicode(const char16_t* Src, uint32_t& SrcSize, char* Dst,
                      uint32_t& DstSize) override {
    return Convert(Src, SrcSize, Dst, DstSize);
  }
  int32_t EnumCodePages(const TCodePageCallback& Callback) override {
    ++Calls_;
    Callback(1252, u"windows-1252", u"");
    return conv::kFalse;
  }

 private:
  template <class TIn, class TOut>
  int32_t Convert(const TIn* Src, uint32_t SrcSize, TOut* Dst, uint32_t& DstSize) {
    ++Calls_;
    if (Step_ == stConvert) return Code_;
    if (Dst && DstSize >= SrcSize)
      for (uint32_t i = 0; i < SrcSize; ++i) Dst[i] = static_cast<TOut>(Src[i]);
    DstSize = SrcSize;
    return conv::kOk;
  }

  TStep Step_;
  int32_t Code_;
  int& Calls_;
};

constexpr int32_t kInvalidArg = static_cast<int32_t>(0x80070057u);
constexpr int32_t kOutOfMemory = static_cast<int32_t>(0x8007000Eu);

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

TEST(LaStringConversion, SystemConversionGivingNothingTakesTheNextRoute) {
  struct Case {
    const char* Name;
    TSystemFromUnicode System;
    TCodePageQuery Fallback;
    std::string Bytes;  // or, when empty, the message raised
    std::u16string Message;
  };
  const Case cases[] = {
      {"second attempt without flags", NothingWithFlags, nullptr, "caf\xE9", u""},
      {"MLang as the fallback", NothingEver, Always, "caf\xE9", u""},
      {"no fallback", NothingEver, nullptr, "", u"WideCharToMultiByte failed"},
      {"flags refused, then nothing", RefusesFlagsThenNothing, nullptr, "",
       u"WideCharToMultiByte failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SystemFromUnicode system(c.System);
    Route route({nullptr, c.Fallback});
    try {
      EXPECT_EQ(TLaString::FromUnicode(u"caf\u00E9", 1252), c.Bytes);
      EXPECT_EQ(c.Message, u"") << "nothing raised";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

TEST(MultiLanguage, EveryFailingResultRaises) {
  struct Case {
    const char* Name;
    TScriptedSession::TStep Step;
    int32_t Code;
    std::u16string Message;
    bool StaysAvailable;
  };
  const Case cases[] = {
      {"invalid argument", TScriptedSession::stConvert, kInvalidArg,
       u"Could not convert the string", true},
      {"out of memory", TScriptedSession::stConvert, kOutOfMemory, u"Could not convert the string",
       true},
      {"general failure", TScriptedSession::stConvert, conv::kFail, u"Could not convert the string",
       false},
      {"converter refuses", TScriptedSession::stInitialize, kInvalidArg,
       u"Could not initialize converter", true},
      {"unknown code page", TScriptedSession::stInitialize, conv::kFalse, u"Unknown code page",
       true},
  };
  for (const Case& c : cases) {
    for (const bool toUnicode : {true, false}) {
      SCOPED_TRACE(std::string(c.Name) + (toUnicode ? " to UTF-16" : " from UTF-16"));
      int calls = 0;
      TMultiLanguage ml(std::make_unique<TScriptedSession>(c.Step, c.Code, calls));
      try {
        if (toUnicode)
          ADD_FAILURE() << "gave " << ToUtf8(ml.ToUnicode("abc", 1252)).size() << " units";
        else
          ADD_FAILURE() << "gave " << ml.FromUnicode(u"abc", 1252).size() << " bytes";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), c.Message);
      }
      EXPECT_EQ(ml.Available(), c.StaysAvailable);
    }
  }
}

TEST(MultiLanguage, UnavailableServiceIsNotAskedAgain) {
  int calls = 0;
  TMultiLanguage ml(
      std::make_unique<TScriptedSession>(TScriptedSession::stInitialize, conv::kFail, calls));
  EXPECT_THROW(ml.ToUnicode("abc", 1252), Exception);
  ASSERT_FALSE(ml.Available());
  const int asked = calls;
  EXPECT_THROW(ml.ToUnicode("abc", 1252), Exception);
  EXPECT_THROW(ml.FromUnicode(u"abc", 1252), Exception);
  int reported = 0;
  ml.EnumCodePages([&](uint32_t, const std::u16string&, const std::u16string&) { ++reported; });
  EXPECT_EQ(reported, 0);
  EXPECT_EQ(calls, asked);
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
