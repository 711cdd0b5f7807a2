#include "localization/LaCodePages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "rtl/Exception.h"
#include "rtl/SysUtils.h"

namespace vx {
namespace {

TEST(LaCodePages, TellingRows) {
  const TLaCodePageDatas& t = CodePageDatas();
  ASSERT_EQ(t.Count(), 148);
  struct Row {
    int Index;
    int32_t CodePage;
    std::u16string Names;  // comma text
    uint8_t Kind;
    std::u16string Language;
    int Script;
    std::u16string Description;
  };
  const Row rows[] = {
      {0, 1252, u"windows-1252", ekWindows, u"", 1, u"Windows Western Europe"},
      {10, 932, u"shift_jis,MS_Kanji,csShiftJIS", ekWindows, u"ja", 6,
       u"Windows Japanese, Shift-JIS"},
      {13, 950, u"big5", ekWindows, u"zh.tra", 7, u"Windows Traditional Chinese, Big5"},
      {26, 50220, u"iso-2022-jp", ekIso, u"", 6, u"ISO 2022 Japanese with no half-width Katakana"},
      {144, 1200, u"unicode", ekUtf16LE, u"", 0, u"Unicode little endian"},
      {145, 1201, u"unicodeFFFE", ekUtf16BE, u"", 0, u"Unicode big endian"},
      {147, 65001, u"utf-8", ekUtf8, u"", 0, u"UTF-8"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Index);
    const TLaCodePageObject* o = t.Items(r.Index);
    EXPECT_EQ(o->Index, r.Index);
    EXPECT_EQ(o->CodePage, r.CodePage);
    EXPECT_EQ(o->Names->CommaText(), r.Names);
    EXPECT_EQ(o->Kind, r.Kind);
    EXPECT_EQ(o->Language, r.Language);
    EXPECT_EQ(o->Script, r.Script);
    EXPECT_EQ(o->Description, r.Description);
  }
  EXPECT_THROW(t.Items(148), ERangeError);
  EXPECT_THROW(t.Items(-1), ERangeError);
}

TEST(LaCodePages, EveryRowRoundTripsThroughNameAndId) {
  const TLaCodePageDatas& t = CodePageDatas();
  std::set<int32_t> numbers;
  for (int i = 0; i < t.Count(); ++i) {
    const TLaCodePageObject* o = t.Items(i);
    SCOPED_TRACE(o->CodePage);
    EXPECT_EQ(o->Index, i);
    EXPECT_TRUE(numbers.insert(o->CodePage).second) << "duplicate number";
    EXPECT_NE(o->Kind, 3);
    EXPECT_LT(o->Script, kScriptCount);
    EXPECT_FALSE(o->Description.empty());
    EXPECT_EQ(t.FindById(o->CodePage), o);
    EXPECT_EQ(t.CodePageId(t.CodePageName(o->CodePage)), o->CodePage);
  }
}

TEST(LaCodePages, NameLookups) {
  const TLaCodePageDatas& t = CodePageDatas();
  struct Case {
    std::u16string Name;
    int32_t CodePage;
  };
  const Case cases[] = {
      {u"shift_jis", 932},
      {u"SHIFT_JIS", 932},
      {u"ms_kanji", 932},
      {u"CSSHIFTJIS", 932},
      {u"shiftjis", 932},
      {u"Shift JIS", 932},
      {u"UTF8", 65001},
      {u"iso8859-1", 28591},
      {u"ISO_8859_15", 28605},
      {u"iso-2022-jp", 50220},
      {u"iso-2022-jpX", 50222},
      {u"utf-8", 65001},
      {u"", 0},
      {u"klingon", 0},
      {u"-", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.CodePageId(c.Name), c.CodePage) << ToUtf8(c.Name);
  }
  EXPECT_EQ(t.CodePageName(65001), u"utf-8");
  EXPECT_EQ(t.CodePageName(932), u"shift_jis");
  EXPECT_EQ(t.CodePageName(0), u"");
  EXPECT_EQ(t.CodePageName(12345), u"");
  EXPECT_EQ(t.FindById(0), nullptr);
  EXPECT_EQ(t.FindByName(u""), nullptr);
}

TEST(LaCodePages, EncodingKind) {
  const TLaCodePageDatas& t = CodePageDatas();
  struct Case {
    std::u16string Name;
    uint8_t Kind;
  };
  const Case cases[] = {
      {u"UTF-8", 0},       {u"utf-7", 0},           {u"UTF-16", 1},
      {u"Unicode", 1},     {u"iso-10646-ucs-2", 1}, {u"ucs-2", 1},
      {u"unicodeFFFE", 2}, {u"windows-1252", 4},    {u"iso-8859-2", 5},
      {u"macintosh", 6},   {u"ibm850", 7},          {u"IBM037", 8},
      {u"koi8-r", 9},      {u"no-such-name", 9},    {u"", 9},
  };
  for (const Case& c : cases) EXPECT_EQ(t.EncodingKind(c.Name), c.Kind) << ToUtf8(c.Name);
}

TEST(LaCodePages, AvailabilityFlags) {
  TLaCodePageDatas t;
  t.Fill();
  for (int i = 0; i < t.Count(); ++i) t.Items(i)->Availability = TLaCodePageFlags();

  t.MarkAvailable(1252, cpInstalled);
  t.MarkAvailable(1252, cpConverter);
  t.MarkAvailable(932, cpInstalled);
  t.MarkAvailable(50220, cpConverter);
  t.MarkAvailable(50000, cpConverter);  // ignored
  t.MarkAvailable(12345, cpInstalled);  // not in the table

  EXPECT_EQ(t.Availability(1252), (TLaCodePageFlags{cpInstalled, cpConverter}));
  EXPECT_FALSE(t.IsConverterOnly(1252));  // installed, and the service knows it
  EXPECT_FALSE(t.IsConverterOnly(932));   // installed, the service does not know it
  EXPECT_TRUE(t.IsConverterOnly(50220));
  EXPECT_FALSE(t.IsConverterOnly(12345));
  EXPECT_TRUE(t.Availability(12345).Empty());
  EXPECT_TRUE(t.Availability(65001).Empty());
  EXPECT_FALSE(t.IsConverterOnly(65001));
}

TEST(LaCodePages, FillAsksTheSystemAndTheService) {
  const TLaCodePageDatas& t = CodePageDatas();
  for (int32_t cp : {1252, 932}) {
    EXPECT_TRUE(t.Availability(cp).Contains(cpInstalled)) << cp;
    EXPECT_TRUE(t.Availability(cp).Contains(cpConverter)) << cp;
  }
  // The system here has no 50220; the service converts it.
  EXPECT_TRUE(t.IsConverterOnly(50220));
  // Filling again starts from cleared flags and gives the same answers.
  TLaCodePageDatas again;
  again.Fill();
  for (int i = 0; i < t.Count(); ++i)
    EXPECT_EQ(again.Items(i)->Availability, t.Items(i)->Availability) << i;
}

TEST(LaCodePageObject, Names) {
  TLaCodePageObject o;
  o.SetNames(u"shift_jis;MS_Kanji");
  o.SetNames(u"csShiftJIS");
  EXPECT_EQ(o.Names->Count(), 3);
  EXPECT_EQ(o.PreferredName(), u"shift_jis");
  EXPECT_TRUE(o.HasName(u"MS_KANJI"));
  EXPECT_FALSE(o.HasName(u"MSKanji"));
  EXPECT_TRUE(o.HasLooseName(u"MSKanji"));
  EXPECT_TRUE(o.HasLooseName(u"ms kanji"));
  EXPECT_FALSE(o.HasLooseName(u"kanji"));
  EXPECT_EQ(TLaCodePageObject().PreferredName(), u"");
}

TEST(LaScripts, Table) {
  struct Case {
    int Id;
    std::u16string Name, LongName, ShortName, IsoCodes;
  };
  const Case cases[] = {
      {0, u"Default", u"default", u"def", u""},
      {3, u"Cyrillic", u"cyrillic", u"cyr", u"Cyrl"},
      {6, u"Japanese", u"japanese", u"jap", u"Hani;Hira;Kana"},
      {7, u"Traditional Chinese", u"chinesetraditional", u"tra", u"Hant"},
      {28, u"Thaana", u"thaana", u"tha", u"Thaa"},
      {29, u"Yi", u"yi", u"yi", u"Yiii"},
      {129, u"Latin", u"latin", u"lat", u"Latn"},  // modulo 128
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Id);
    const TLaScriptData d = GetScriptData(c.Id);
    EXPECT_EQ(d.Name, c.Name);
    EXPECT_EQ(d.LongName, c.LongName);
    EXPECT_EQ(d.ShortName, c.ShortName);
    EXPECT_EQ(d.IsoCodes, c.IsoCodes);
    EXPECT_EQ(ScriptShortName(c.Id), c.ShortName);
  }
  for (int bad : {30, 127, 255}) {
    try {
      GetScriptData(bad);
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"GetScriptData not implemented");
    }
  }
}

TEST(LaScripts, ByShortName) {
  struct Case {
    std::u16string Text;
    int Id;
  };
  const Case cases[] = {
      {u"CYR", 3}, {u"tha", 10}, {u"yi", 29}, {u"def", 0}, {u"", 17}, {u"xyz", 17}, {u"cy", 17},
  };
  for (const Case& c : cases) EXPECT_EQ(ScriptByShortName(c.Text, 17), c.Id) << ToUtf8(c.Text);
}

TEST(LaScripts, SplitCode) {
  struct Case {
    std::u16string Text, First, Second, Third;
  };
  const Case cases[] = {
      {u"zh-TW.tra", u"zh", u"TW.tra", u""},
      {u"de-AT-x", u"de", u"AT", u"x"},
      {u"en", u"en", u"", u""},
      {u"", u"", u"", u""},
      {u"-US", u"", u"US", u""},
      {u"a-b-c-d", u"a", u"b", u"c"},
  };
  for (const Case& c : cases) {
    std::u16string a = u"?", b = u"?", d = u"?";
    SplitCode(c.Text, u'-', a, b, d);
    EXPECT_EQ(a, c.First) << ToUtf8(c.Text);
    EXPECT_EQ(b, c.Second) << ToUtf8(c.Text);
    EXPECT_EQ(d, c.Third) << ToUtf8(c.Text);
  }
}

}  // namespace
}  // namespace vx
