#include "localization/LaLocaleData.h"

#include <gtest/gtest.h>

#include <set>

#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"

namespace vx {
namespace {

const TLaLocaleData& Row(int Index) {
  return *LocaleDatas().Items(Index);
}

TEST(LaLocaleData, TellingRows) {
  const TLaLocaleDatas& t = LocaleDatas();
  ASSERT_EQ(t.Count(), 213);

  const TLaLocaleData& enUs = Row(6);
  EXPECT_EQ(enUs.Language, u"en");
  EXPECT_EQ(enUs.Country, u"US");
  EXPECT_EQ(enUs.WindowsCode, u"ENU");
  EXPECT_EQ(enUs.PrimaryLanguage, 9);
  EXPECT_EQ(enUs.SubLanguage, 1);
  EXPECT_EQ(enUs.Script, 1);
  EXPECT_EQ(enUs.Charset, 0);
  EXPECT_EQ(enUs.Encodings, &EncodingNames(efWestern));
  EXPECT_EQ(std::u16string(enUs.Encodings->Ebcdic), u"ebcdic-1047");
  EXPECT_TRUE(enUs.IsDefault);
  EXPECT_EQ(enUs.LanguageName, u"English");
  EXPECT_EQ(enUs.CountryName, u"United States");

  const TLaLocaleData* zhTw = t.Find(u"zh", u"TW", 0, u"");
  ASSERT_NE(zhTw, nullptr);
  EXPECT_EQ(zhTw->WindowsCode, u"CHT");
  EXPECT_EQ(zhTw->PrimaryLanguage, 4);
  EXPECT_EQ(zhTw->SubLanguage, 1);
  EXPECT_EQ(zhTw->Script, 7);
  EXPECT_EQ(zhTw->Charset, 136);
  EXPECT_EQ(zhTw->Encodings, &EncodingNames(efTraditionalChinese));
  EXPECT_FALSE(zhTw->IsDefault);
  EXPECT_EQ(zhTw->LanguageName, u"Chinese, Traditional");

  const TLaLocaleData* srCyr = t.Find(u"sr", u"RS", 0, u"");
  ASSERT_NE(srCyr, nullptr);
  EXPECT_EQ(srCyr->WindowsCode, u"SRO");
  EXPECT_EQ(srCyr->SubLanguage, 10);
  EXPECT_TRUE(srCyr->IsDefault);
  int srIndex = 0;
  while (t.Items(srIndex) != srCyr) ++srIndex;
  const TLaLocaleData* srLatin = t.Items(srIndex + 1);  // the Latin row follows
  EXPECT_EQ(srLatin, t.Find(u"sr", u"RS", 1, u""));
  EXPECT_EQ(srLatin->WindowsCode, u"SRM");
  EXPECT_EQ(srLatin->SubLanguage, 9);
  EXPECT_FALSE(srLatin->IsDefault);
  EXPECT_EQ(srLatin->LanguageName, u"Serbian, Latin");

  const TLaLocaleData* eo = t.Find(u"eo", u"", 0, u"");
  ASSERT_NE(eo, nullptr);
  EXPECT_EQ(eo->Country, u"");
  EXPECT_EQ(eo->CountryName, u"");
  EXPECT_EQ(eo->WindowsCode, u"EO?");
  EXPECT_EQ(eo->PrimaryLanguage, 512);

  EXPECT_EQ(t.Find(u"gd", u"", 0, u"")->WindowsCode, u"");
  const TLaLocaleData* as = t.Find(u"as", u"", 0, u"");
  EXPECT_EQ(as->WindowsCode, u"");
  EXPECT_EQ(as->LanguageName, u"Assame");

  const TLaLocaleData* esTrad = t.Find(u"es", u"ES_tradnl", 0, u"");
  EXPECT_EQ(esTrad->CountryName, u"Spain, Traditional Sort");
  EXPECT_EQ(t.Find(u"es", u"ES", 0, u"")->CountryName, u"Spain, International Sort");

  // The last row, and the shared Windows codes.
  EXPECT_EQ(Row(212).Language, u"si");
  EXPECT_EQ(Row(212).Script, 23);
  EXPECT_EQ(t.Find(u"az", u"AZ", 3, u"")->WindowsCode, u"AZE");
  EXPECT_EQ(t.Find(u"iu", u"CA", 19, u"")->Charset, -1);
  EXPECT_EQ(t.Find(u"mn", u"CN", 0, u"")->Script, 22);
}

// Exactly the rows named as not default.
TEST(LaLocaleData, NotDefaultRows) {
  std::set<std::u16string> notDefault;
  for (int i = 0; i < LocaleDatas().Count(); ++i) {
    const TLaLocaleData& r = Row(i);
    if (!r.IsDefault) notDefault.insert(r.WindowsCode + u"/" + IntToStr(r.Script));
  }
  EXPECT_EQ(notDefault, (std::set<std::u16string>{u"CHT/7", u"ZHH/7", u"ZHM/7", u"SRM/1", u"SRL/1",
                                                  u"SRS/1", u"SRP/1", u"BSC/3", u"AZE/3", u"UZB/3",
                                                  u"MNG/22", u"IUK/19"}));
}

// Every row is reachable from its Windows code and names itself; the first of two rows
// sharing a code wins, and a row without a country has no sub-language in its code.
TEST(LaLocaleData, EveryRowRoundTrips) {
  const TLaLocaleDatas& t = LocaleDatas();
  std::set<std::u16string> seen;
  int checked = 0;
  for (int i = 0; i < t.Count(); ++i) {
    const TLaLocaleData& r = Row(i);
    EXPECT_EQ(r.Encodings, &EncodingNames(EncodingFamilyOfCharset(r.Charset))) << i;
    if (r.WindowsCode.empty() || !seen.insert(r.WindowsCode).second || r.Country.empty()) continue;
    const std::u16string code = t.WindowsCodeToCode(r.WindowsCode);
    SCOPED_TRACE(testing::Message() << i << " " << std::string(code.begin(), code.end()));
    EXPECT_EQ(t.CodeToLangId(code), MakeLangId(r.PrimaryLanguage, r.SubLanguage));
    EXPECT_EQ(t.CodeToName(code), r.LanguageName + u" (" + r.CountryName + u")");
    ++checked;
  }
  EXPECT_EQ(checked, 207);  // 213 less gd, as, eo and three second rows
}

struct TCodeCase {
  const char16_t* In;
  const char16_t* Out;
};

// Each case's input through Convert gives its output.
template <class F>
void ExpectConversions(std::initializer_list<TCodeCase> Cases, F Convert) {
  for (const TCodeCase& c : Cases)
    EXPECT_EQ(Convert(c.In), c.Out)
        << std::string(c.In, c.In + std::char_traits<char16_t>::length(c.In));
}

TEST(LaLocaleData, WindowsCodeToCode) {
  ExpectConversions(
      {
          {u"DEU", u"de-DE"},
          {u"deu", u"de-DE"},
          {u"DE", u"de"},
          {u"AZE", u"az-AZ"},
          {u"SR", u"sr"},
          {u"ZH", u"zh"},
          {u"SRM", u"sr-RS.lat"},
          {u"CHT", u"zh-TW"},
          {u"CHS", u"zh-CN"},
          {u"ESP", u"es-ES_tradnl"},
          {u"EO?", u"eo"},
          {u"EO", u"eo"},
          {u"MNG", u"mn-CN"},
          {u"BSC", u"bs-BA.cyr"},
          {u"XYZ", u""},
          // Rows without a Windows code must not answer the empty code.
          {u"", u""},
      },
      [](const char16_t* code) { return LocaleDatas().WindowsCodeToCode(code); });
}

TEST(LaLocaleData, CodeToName) {
  ExpectConversions(
      {
          {u"de-DE", u"German (Germany)"},
          {u"de", u"German"},
          {u"zh.tra", u"Chinese, Traditional"},
          {u"zh", u"Chinese, Simplified"},
          {u"sr-RS.lat", u"Serbian, Latin (Serbia)"},
          {u"sr-RS", u"Serbian, Cyrillic (Serbia)"},
          {u"es-ES_tradnl", u"Spanish (Spain, Traditional Sort)"},
          {u"es-es_TRADNL", u"Spanish (Spain, Traditional Sort)"},
          {u"de-DE.xyz", u"German (Germany)"},  // no such script short name: as if none
          {u"de-DE-1996", u"German (Germany) - 1996"},
          {u"eo", u"Esperanto"},
          {u"de-XX", u"fallback"},
          {u"xx-XX", u"fallback"},
          {u"", u"fallback"},
      },
      [](const char16_t* code) { return LocaleDatas().CodeToName(code, u"fallback"); });
}

TEST(LaLocaleData, CodeToLangId) {
  const struct {
    const char16_t* In;
    int Primary, Sub;
  } cases[] = {
      {u"de", 7, 0},     {u"de-DE", 7, 1}, {u"de-AT", 7, 3},   {u"en", 9, 0},
      {u"zh.tra", 4, 1}, {u"zh", 4, 2},    {u"sr", 26, 10},    {u"sr.lat", 26, 9},
      {u"hr", 26, 1},    {u"az", 44, 1},   {u"az.cyr", 44, 2}, {u"uz.cyr", 67, 2},
      {u"de-XX", 7, 0},  {u"DE-de", 0, 0}, {u"", 0, 0},        {u"xx", 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LocaleDatas().CodeToLangId(c.In), MakeLangId(c.Primary, c.Sub))
        << std::string(c.In, c.In + std::char_traits<char16_t>::length(c.In));
}

TEST(LaLocaleData, ParseAndBuildCode) {
  const TLaLocaleDatas& t = LocaleDatas();
  std::u16string language, country, variant;
  int script = -1;
  t.ParseCode(u"sr-RS.lat", language, script, country, variant);
  EXPECT_EQ(language, u"sr");
  EXPECT_EQ(country, u"RS");
  EXPECT_EQ(variant, u"");
  EXPECT_EQ(script, 1);
  t.ParseCode(u"de--1996", language, script, country, variant);
  EXPECT_EQ(country, u"");
  EXPECT_EQ(variant, u"1996");
  EXPECT_EQ(script, 1);
  t.ParseCode(u"sr", language, script, country, variant);
  EXPECT_EQ(script, 3);
  t.ParseCode(u"", language, script, country, variant);
  EXPECT_EQ(language, u"");
  EXPECT_EQ(script, 1);

  EXPECT_EQ(t.BuildCode(u"de", u"DE", 1, u""), u"de-DE");
  EXPECT_EQ(t.BuildCode(u"de", u"", 0, u"1996"), u"de--1996");
  EXPECT_EQ(t.BuildCode(u"de", u" DE", 0, u""), u"de");
  EXPECT_EQ(t.BuildCode(u"de", u"DE", 0, u"x"), u"de-DE-x");
  EXPECT_EQ(t.BuildCode(u"sr", u"RS", 3, u""), u"sr-RS");
  EXPECT_EQ(t.BuildCode(u"zh", u"", 7, u""), u"zh.tra");
  EXPECT_EQ(t.BuildCode(u"", u"", 7, u""), u"");
  EXPECT_THROW(t.BuildCode(u"de", u"", 30, u""), Exception);
}

TEST(LaLocaleData, DefaultScript) {
  const TLaLocaleDatas& t = LocaleDatas();
  EXPECT_EQ(t.DefaultScript(u"", u"", u""), 1);
  EXPECT_EQ(t.DefaultScript(u"sr", u"", u""), 3);
  EXPECT_EQ(t.DefaultScript(u"SR", u"BA", u""), 3);
  EXPECT_EQ(t.DefaultScript(u"ru", u"XX", u""), 3);  // the language decides
  EXPECT_EQ(t.DefaultScript(u"xx", u"", u""), 1);
  EXPECT_EQ(t.DefaultScript(u"mn", u"CN", u""), 22);
  EXPECT_EQ(t.CodeToScript(u"zh-TW"), 7);
  EXPECT_EQ(t.CodeToScript(u"zh"), 8);
}

TEST(LaLocaleData, NameLookups) {
  const TLaLocaleDatas& t = LocaleDatas();
  EXPECT_EQ(TLaLocaleDatas::JoinNames(u"a", u"b"), u"a, b");
  EXPECT_EQ(t.FindLanguageName(u"sr", 1), u"Serbian, Latin");
  EXPECT_EQ(t.FindLanguageName(u"de", 0), u"German");
  EXPECT_EQ(t.FindLanguageName(u"xx", 0), u"");
  EXPECT_EQ(t.FindLanguageName(u"", 0), u"");
  EXPECT_EQ(t.FindCountryName(u"de", 0, u"AT"), u"Austria");
  EXPECT_EQ(t.FindCountryName(u"de", 0, u"XX"), u"");
}

// A row added with a variant and no country name borrows the name of its base row.
TEST(LaLocaleData, AddOverwritesOrAppends) {
  TLaLocaleDatas t;
  t.Fill();
  TLaLocaleData* deDe = t.Find(u"de", u"DE", 0, u"");
  TLaLocaleData* same = t.Add(u"de", u"DE", u"", 1, u"Deutsch", u"Deutschland", u"", efWestern, 7,
                              1, u"DEU", false, 0, u"", 0, 0, u"", 0);
  EXPECT_EQ(same, deDe);
  EXPECT_EQ(t.Count(), 213);
  EXPECT_EQ(t.CodeToName(u"de-DE"), u"Deutsch (Deutschland)");

  TLaLocaleData* variant = t.Add(u"de", u"AT", u"1996", 1, u"German", u"", u"", efWestern, 7, 3,
                                 u"", true, 0, u"", 0, 0, u"", 0);
  EXPECT_EQ(t.Count(), 214);
  EXPECT_EQ(t.Items(213), variant);
  EXPECT_TRUE(variant->IsDefault);
  EXPECT_EQ(t.FindCountryName(u"de", 1, u"AT"), u"Austria");
}

// A second Fill after a switch keeps every row in place and takes the new names.
TEST(LaLocaleData, FillAgainKeepsRowsAndRefreshesNames) {
  TLaLocaleDatas t;
  t.Fill();
  std::vector<const TLaLocaleData*> before;
  for (int i = 0; i < t.Count(); ++i) before.push_back(t.Items(i));

  TResStringLoader previous = SetResStringLoader([](int id, std::u16string& text) {
    if (id != res::SLangGerman && id != res::SCountryAustria) return false;
    text = id == res::SLangGerman ? u"Deutsch" : u"Österreich";
    return true;
  });
  t.Fill();
  SetResStringLoader(previous);

  ASSERT_EQ(t.Count(), 213);
  for (int i = 0; i < t.Count(); ++i) EXPECT_EQ(t.Items(i), before[static_cast<size_t>(i)]);
  EXPECT_EQ(t.CodeToName(u"de-AT"), u"Deutsch (Österreich)");
  EXPECT_FALSE(t.Find(u"zh", u"TW", 0, u"")->IsDefault);
  EXPECT_THROW(t.Items(213), ERangeError);
}

}  // namespace
}  // namespace vx
