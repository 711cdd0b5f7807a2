#include "localization/LaCodePages.h"

#include "foundation/LaMultiLanguage.h"
#include "foundation/LaParser.h"
#include "foundation/LaString.h"
#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"

namespace vx {

namespace {

struct TScriptRow {
  int NameId;
  const char16_t* LongName;
  const char16_t* ShortName;
  const char16_t* IsoCodes;
};

constexpr TScriptRow kScripts[kScriptCount] = {
    {res::SScriptDefault, u"default", u"def", u""},                            // 0
    {res::SScriptLatin, u"latin", u"lat", u"Latn"},                            // 1
    {res::SScriptGreek, u"greek", u"gre", u"Grek"},                            // 2
    {res::SScriptCyrillic, u"cyrillic", u"cyr", u"Cyrl"},                      // 3
    {res::SScriptArabic, u"arabic", u"ara", u"Arab"},                          // 4
    {res::SScriptHebrew, u"hebrew", u"heb", u"Hebr"},                          // 5
    {res::SScriptJapanese, u"japanese", u"jap", u"Hani;Hira;Kana"},            // 6
    {res::SScriptTraditionalChinese, u"chinesetraditional", u"tra", u"Hant"},  // 7
    {res::SScriptSimplifiedChinese, u"chinesesimplified", u"sim", u"Hans"},    // 8
    {res::SScriptKorean, u"korean", u"kor", u"Hang;Hani"},                     // 9
    {res::SScriptThai, u"thai", u"tha", u"Thai"},                              // 10
    {res::SScriptArmenian, u"armenian", u"arm", u"Armn"},                      // 11
    {res::SScriptBengali, u"bengali", u"ben", u"Beng"},                        // 12
    {res::SScriptBrahmi, u"brahmi", u"bra", u""},                              // 13
    {res::SScriptDevanagari, u"devanagari", u"dev", u"Deva"},                  // 14
    {res::SScriptEthiopic, u"ethiopic", u"eth", u""},                          // 15
    {res::SScriptGeorgian, u"georgian", u"geo", u"Geor"},                      // 16
    {res::SScriptGujarati, u"gujarati", u"guj", u"Gujr"},                      // 17
    {res::SScriptGurmukhi, u"gurmukhi", u"gur", u"Guru"},                      // 18
    {res::SScriptInuktitut, u"inuktitut", u"inu", u"Cans"},                    // 19
    {res::SScriptKannada, u"kannada", u"kan", u"Knda"},                        // 20
    {res::SScriptMalayalam, u"malayalam", u"mal", u"Mlym"},                    // 21
    {res::SScriptMongol, u"mongol", u"mon", u"Mong"},                          // 22
    {res::SScriptOriya, u"oriya", u"ori", u"Orya"},                            // 23
    {res::SScriptSyriac, u"syriac", u"syr", u"Syrc"},                          // 24
    {res::SScriptTamil, u"tamil", u"tam", u"Taml"},                            // 25
    {res::SScriptTelugu, u"telugu", u"tel", u"Telu"},                          // 26
    {res::SScriptTibetan, u"tibetan", u"tib", u"Tibt"},                        // 27
    {res::SScriptThaana, u"thaana", u"tha", u"Thaa"},                          // 28
    {res::SScriptYi, u"yi", u"yi", u"Yiii"},                                   // 29
};

struct TCodePageRow {
  uint8_t Kind;
  int32_t CodePage;
  const char16_t* Names;
  const char16_t* Language;
  uint8_t Script;
  int DescriptionId;
};

// In index order, grouped by kind.
constexpr TCodePageRow kCodePages[TLaCodePageDatas::kCount] = {
    {4, 1252, u"windows-1252", u"", 1, res::SCodePage1252},                         // 0
    {4, 1250, u"windows-1250", u"", 1, res::SCodePage1250},                         // 1
    {4, 1251, u"windows-1251", u"", 3, res::SCodePage1251},                         // 2
    {4, 1253, u"windows-1253", u"el", 2, res::SCodePage1253},                       // 3
    {4, 1254, u"windows-1254", u"tr", 1, res::SCodePage1254},                       // 4
    {4, 1255, u"windows-1255", u"he", 5, res::SCodePage1255},                       // 5
    {4, 1256, u"windows-1256", u"ar", 4, res::SCodePage1256},                       // 6
    {4, 1257, u"windows-1257", u"", 1, res::SCodePage1257},                         // 7
    {4, 1258, u"windows-1258", u"vi", 1, res::SCodePage1258},                       // 8
    {4, 874, u"windows-874", u"th", 10, res::SCodePage874},                         // 9
    {4, 932, u"shift_jis;MS_Kanji;csShiftJIS", u"ja", 6, res::SCodePage932},        // 10
    {4, 936, u"gb2312", u"zh", 8, res::SCodePage936},                               // 11
    {4, 949, u"ks_c_5601-1987", u"ko", 9, res::SCodePage949},                       // 12
    {4, 950, u"big5", u"zh.tra", 7, res::SCodePage950},                             // 13
    {5, 28591, u"iso-8859-1", u"", 1, res::SCodePage28591},                         // 14
    {5, 28592, u"iso-8859-2", u"", 1, res::SCodePage28592},                         // 15
    {5, 28593, u"iso-8859-3", u"", 1, res::SCodePage28593},                         // 16
    {5, 28594, u"iso-8859-4", u"", 1, res::SCodePage28594},                         // 17
    {5, 28595, u"iso-8859-5", u"", 3, res::SCodePage28595},                         // 18
    {5, 28596, u"iso-8859-6", u"", 4, res::SCodePage28596},                         // 19
    {5, 28597, u"iso-8859-7", u"", 2, res::SCodePage28597},                         // 20
    {5, 28598, u"iso-8859-8", u"", 5, res::SCodePage28598},                         // 21
    {5, 28599, u"iso-8859-9", u"", 1, res::SCodePage28599},                         // 22
    {5, 28603, u"iso-8859-13", u"", 1, res::SCodePage28603},                        // 23
    {5, 28605, u"iso-8859-15", u"", 1, res::SCodePage28605},                        // 24
    {5, 38598, u"iso-8859-8-i", u"", 5, res::SCodePage38598},                       // 25
    {5, 50220, u"iso-2022-jp", u"", 6, res::SCodePage50220},                        // 26
    {5, 50221, u"csISO2022JP", u"", 6, res::SCodePage50221},                        // 27
    {5, 50222, u"iso-2022-jpX", u"", 6, res::SCodePage50222},                       // 28
    {5, 50225, u"iso-2022-kr", u"", 9, res::SCodePage50225},                        // 29
    {5, 50227, u"iso-2022-cn", u"", 8, res::SCodePage50227},                        // 30
    {5, 50229, u"iso-2022-tw", u"", 7, res::SCodePage50229},                        // 31
    {5, 20269, u"x-cp20269", u"", 1, res::SCodePage20269},                          // 32
    {6, 10000, u"macintosh", u"", 1, res::SCodePage10000},                          // 33
    {6, 10001, u"x-mac-japanese", u"", 6, res::SCodePage10001},                     // 34
    {6, 10002, u"x-mac-chinesetrad", u"", 7, res::SCodePage10002},                  // 35
    {6, 10003, u"x-mac-korean", u"", 9, res::SCodePage10003},                       // 36
    {6, 10004, u"x-mac-arabic", u"", 4, res::SCodePage10004},                       // 37
    {6, 10005, u"x-mac-hebrew", u"", 5, res::SCodePage10005},                       // 38
    {6, 10006, u"x-mac-greek", u"", 2, res::SCodePage10006},                        // 39
    {6, 10007, u"x-mac-cyrillic", u"", 3, res::SCodePage10007},                     // 40
    {6, 10008, u"x-mac-chinesesimp", u"", 8, res::SCodePage10008},                  // 41
    {6, 10010, u"x-mac-romania", u"", 1, res::SCodePage10010},                      // 42
    {6, 10017, u"x-mac-ukraine", u"", 3, res::SCodePage10017},                      // 43
    {6, 10021, u"x-mac-thai", u"", 10, res::SCodePage10021},                        // 44
    {6, 10029, u"x-mac-latin", u"", 1, res::SCodePage10029},                        // 45
    {6, 10079, u"x-mac-icelandic", u"", 1, res::SCodePage10079},                    // 46
    {6, 10081, u"x-mac-turkish", u"", 1, res::SCodePage10081},                      // 47
    {6, 10082, u"x-mac-croatian", u"", 1, res::SCodePage10082},                     // 48
    {7, 437, u"IBM437", u"", 1, res::SCodePage437},                                 // 49
    {7, 708, u"ASMO-708", u"", 4, res::SCodePage708},                               // 50
    {7, 720, u"DOS-720", u"", 4, res::SCodePage720},                                // 51
    {7, 737, u"ibm737", u"", 2, res::SCodePage737},                                 // 52
    {7, 775, u"ibm775", u"", 1, res::SCodePage775},                                 // 53
    {7, 850, u"ibm850", u"", 1, res::SCodePage850},                                 // 54
    {7, 852, u"ibm852", u"", 1, res::SCodePage852},                                 // 55
    {7, 855, u"IBM855", u"", 3, res::SCodePage855},                                 // 56
    {7, 857, u"ibm857", u"", 1, res::SCodePage857},                                 // 57
    {7, 858, u"IBM00858", u"", 1, res::SCodePage858},                               // 58
    {7, 860, u"IBM860", u"", 1, res::SCodePage860},                                 // 59
    {7, 861, u"ibm861", u"", 1, res::SCodePage861},                                 // 60
    {7, 862, u"DOS-862", u"", 5, res::SCodePage862},                                // 61
    {7, 863, u"IBM863", u"", 1, res::SCodePage863},                                 // 62
    {7, 864, u"IBM864", u"", 4, res::SCodePage864},                                 // 63
    {7, 865, u"IBM865", u"", 1, res::SCodePage865},                                 // 64
    {7, 866, u"cp866", u"", 3, res::SCodePage866},                                  // 65
    {7, 869, u"ibm869", u"", 2, res::SCodePage869},                                 // 66
    {8, 37, u"IBM037", u"", 1, res::SCodePage37},                                   // 67
    {8, 500, u"IBM500", u"", 1, res::SCodePage500},                                 // 68
    {8, 870, u"IBM870", u"", 1, res::SCodePage870},                                 // 69
    {8, 875, u"x-Ebcdic-GreekModern", u"", 2, res::SCodePage875},                   // 70
    {8, 1026, u"CP1026", u"", 1, res::SCodePage1026},                               // 71
    {8, 1047, u"ebcdic-1047", u"", 1, res::SCodePage1047},                          // 72
    {8, 1140, u"x-ebcdic-cp-us-euro", u"", 1, res::SCodePage1140},                  // 73
    {8, 1141, u"x-ebcdic-germany-euro", u"", 1, res::SCodePage1141},                // 74
    {8, 1142, u"x-ebcdic-denmarknorway-euro", u"", 1, res::SCodePage1142},          // 75
    {8, 1143, u"x-ebcdic-finlandsweden-euro", u"", 1, res::SCodePage1143},          // 76
    {8, 1144, u"x-ebcdic-italy-euro", u"", 1, res::SCodePage1144},                  // 77
    {8, 1145, u"x-ebcdic-spain-euro", u"", 1, res::SCodePage1145},                  // 78
    {8, 1146, u"x-ebcdic-uk-euro", u"", 1, res::SCodePage1146},                     // 79
    {8, 1147, u"x-ebcdic-france-euro", u"", 1, res::SCodePage1147},                 // 80
    {8, 1148, u"x-ebcdic-international-euro", u"", 1, res::SCodePage1148},          // 81
    {8, 1149, u"x-ebcdic-icelandic-euro", u"", 1, res::SCodePage1149},              // 82
    {8, 20273, u"x-Ebcdic-Germany", u"", 1, res::SCodePage20273},                   // 83
    {8, 20277, u"x-Ebcdic-DenmarkNorway", u"", 1, res::SCodePage20277},             // 84
    {8, 20278, u"x-Ebcdic-FinlandSweden", u"", 1, res::SCodePage20278},             // 85
    {8, 20280, u"x-Ebcdic-Italy", u"", 1, res::SCodePage20280},                     // 86
    {8, 20284, u"X-Ebcdic-Spain", u"", 1, res::SCodePage20284},                     // 87
    {8, 20285, u"x-Ebcdic-UK", u"", 1, res::SCodePage20285},                        // 88
    {8, 20290, u"x-Ebcdic-JapaneseKatakana", u"", 6, res::SCodePage20290},          // 89
    {8, 20297, u"x-Ebcdic-France", u"", 1, res::SCodePage20297},                    // 90
    {8, 20420, u"x-Ebcdic-Arabic", u"", 4, res::SCodePage20420},                    // 91
    {8, 20423, u"x-Ebcdic-Greek", u"", 2, res::SCodePage20423},                     // 92
    {8, 20424, u"x-Ebcdic-Hebrew", u"", 5, res::SCodePage20424},                    // 93
    {8, 20833, u"x-Ebcdic-KoreanExtended", u"", 9, res::SCodePage20833},            // 94
    {8, 20838, u"x-Ebcdic-Thai", u"", 10, res::SCodePage20838},                     // 95
    {8, 20871, u"x-Ebcdic-Icelandic", u"", 1, res::SCodePage20871},                 // 96
    {8, 20880, u"x-Ebcdic-CyrillicRussian", u"", 3, res::SCodePage20880},           // 97
    {8, 20905, u"x-Ebcdic-Turkish", u"", 1, res::SCodePage20905},                   // 98
    {8, 20924, u"IBM00924", u"", 1, res::SCodePage20924},                           // 99
    {8, 21025, u"x-Ebcdic-CyrillicSerbianBulgarian", u"", 3, res::SCodePage21025},  // 100
    {8, 50930, u"x-Ebcdic-JapaneseAndKana", u"", 6, res::SCodePage50930},           // 101
    {8, 50931, u"x-Ebcdic-JapaneseAndUSCanada", u"", 6, res::SCodePage50931},       // 102
    {8, 50933, u"x-Ebcdic-KoreanAndKoreanExtended", u"", 9, res::SCodePage50933},   // 103
    {8, 50935, u"x-Ebcdic-SimplifiedChinese", u"", 8, res::SCodePage50935},         // 104
    {8, 50937, u"x-Ebcdic-TraditionalChinese", u"", 7, res::SCodePage50937},        // 105
    {8, 50939, u"x-Ebcdic-JapaneseAndJapaneseLatin", u"", 6, res::SCodePage50939},  // 106
    {9, 57002, u"x-iscii-de", u"", 14, res::SCodePage57002},                        // 107
    {9, 57003, u"x-iscii-be", u"", 12, res::SCodePage57003},                        // 108
    {9, 57004, u"x-iscii-ta", u"", 25, res::SCodePage57004},                        // 109
    {9, 57005, u"x-iscii-te", u"", 26, res::SCodePage57005},                        // 110
    {9, 57006, u"x-iscii-as", u"", 12, res::SCodePage57006},                        // 111
    {9, 57007, u"x-iscii-or", u"", 23, res::SCodePage57007},                        // 112
    {9, 57008, u"x-iscii-ka", u"", 20, res::SCodePage57008},                        // 113
    {9, 57009, u"x-iscii-ma", u"", 21, res::SCodePage57009},                        // 114
    {9, 57010, u"x-iscii-gu", u"", 17, res::SCodePage57010},                        // 115
    {9, 57011, u"x-iscii-pa", u"", 18, res::SCodePage57011},                        // 116
    {9, 1361, u"Johab", u"", 9, res::SCodePage1361},                                // 117
    {9, 20000, u"x-Chinese-CNS", u"", 7, res::SCodePage20000},                      // 118
    {9, 20001, u"x-cp20001", u"", 7, res::SCodePage20001},                          // 119
    {9, 20002, u"x-Chinese-Eten", u"", 7, res::SCodePage20002},                     // 120
    {9, 20003, u"x-cp20003", u"", 7, res::SCodePage20003},                          // 121
    {9, 20004, u"x-cp20004", u"", 7, res::SCodePage20004},                          // 122
    {9, 20005, u"x-cp20005", u"", 7, res::SCodePage20005},                          // 123
    {9, 20105, u"x-IA5", u"", 1, res::SCodePage20105},                              // 124
    {9, 20106, u"x-IA5-German", u"", 1, res::SCodePage20106},                       // 125
    {9, 20107, u"x-IA5-Swedish", u"", 1, res::SCodePage20107},                      // 126
    {9, 20108, u"x-IA5-Norwegian", u"", 1, res::SCodePage20108},                    // 127
    {9, 20127, u"us-ascii", u"", 1, res::SCodePage20127},                           // 128
    {9, 20261, u"x-cp20261", u"", 1, res::SCodePage20261},                          // 129
    {9, 20866, u"koi8-r", u"", 3, res::SCodePage20866},                             // 130
    {9, 20932, u"jisx", u"", 6, res::SCodePage20932},                               // 131
    {9, 20936, u"gbk", u"", 8, res::SCodePage20936},                                // 132
    {9, 20949, u"wansung", u"", 9, res::SCodePage20949},                            // 133
    {9, 21027, u"cp21027", u"", 1, res::SCodePage21027},                            // 134
    {9, 21866, u"koi8-u", u"", 3, res::SCodePage21866},                             // 135
    {9, 50932, u"JISAUTO", u"", 6, res::SCodePage50932},                            // 136
    {9, 50949, u"_AutoDetect_kr", u"", 9, res::SCodePage50949},                     // 137
    {9, 51932, u"euc-jp", u"", 6, res::SCodePage51932},                             // 138
    {9, 51936, u"euc-cn", u"", 8, res::SCodePage51936},                             // 139
    {9, 51949, u"euc-kr", u"", 9, res::SCodePage51949},                             // 140
    {9, 51950, u"euc-tw", u"", 7, res::SCodePage51950},                             // 141
    {9, 52936, u"hz-gb-2312", u"", 8, res::SCodePage52936},                         // 142
    {9, 54936, u"GB18030", u"", 8, res::SCodePage54936},                            // 143
    {1, 1200, u"unicode", u"", 0, res::SCodePage1200},                              // 144
    {2, 1201, u"unicodeFFFE", u"", 0, res::SCodePage1201},                          // 145
    {0, 65000, u"utf-7", u"", 0, res::SCodePage65000},                              // 146
    {0, 65001, u"utf-8", u"", 0, res::SCodePage65001},                              // 147
};

std::u16string Loose(std::u16string_view S) {
  std::u16string out;
  for (char16_t c : S)
    if (c != u' ' && c != u'-' && c != u'_') out += c;
  return out;
}

// String conversion asks the table through these; the table is filled on the first question.
bool AnswerMLangOnly(uint32_t CodePage) {
  return CodePageDatas().IsConverterOnly(static_cast<int32_t>(CodePage));
}
bool AnswerMLangFallback(uint32_t CodePage) {
  return CodePageDatas().Availability(static_cast<int32_t>(CodePage)).Contains(cpConverter);
}
void InstallRouting() {
  SetCodePageRouting({AnswerMLangOnly, AnswerMLangFallback});
}

// Conversions that run before anyone touches the table still take the right path.
const bool kRoutingInstalled = (InstallRouting(), true);

}  // namespace

TLaScriptData GetScriptData(int Id) {
  const int id = ((Id % 128) + 128) % 128;
  if (id >= kScriptCount) throw Exception(u"GetScriptData not implemented");
  const TScriptRow& row = kScripts[id];
  return {LoadResString(row.NameId), row.LongName, row.ShortName, row.IsoCodes};
}

std::u16string ScriptShortName(int Id) {
  return GetScriptData(Id).ShortName;
}

int ScriptByShortName(std::u16string_view Text, int Default) {
  if (Text.empty()) return Default;
  for (int id = 0; id < kScriptCount; ++id)
    if (SameText(Text, kScripts[id].ShortName)) return id;
  return Default;
}

void SplitCode(std::u16string_view Text, char16_t Separator, std::u16string& First,
               std::u16string& Second, std::u16string& Third) {
  TLaWideParser parser{std::u16string(Text), Separator};
  First = parser.NextToken();
  Second = parser.NextToken();
  Third = parser.NextToken();
}

TLaCodePageObject::TLaCodePageObject() : Names(std::make_unique<TStringList>()) {}

bool TLaCodePageObject::HasName(std::u16string_view Text) const {
  for (int i = 0; i < Names->Count(); ++i)
    if (SameText(Names->Strings(i), Text)) return true;
  return false;
}

bool TLaCodePageObject::HasLooseName(std::u16string_view Text) const {
  const std::u16string loose = Loose(Text);
  for (int i = 0; i < Names->Count(); ++i)
    if (SameText(Loose(Names->Strings(i)), loose)) return true;
  return false;
}

std::u16string TLaCodePageObject::PreferredName() const {
  return Names->Count() > 0 ? Names->Strings(0) : std::u16string();
}

void TLaCodePageObject::SetNames(std::u16string_view Text) {
  TLaWideParser parser{std::u16string(Text), u';'};
  while (!parser.Eof()) Names->Add(parser.NextToken());
}

TLaCodePageDatas::TLaCodePageDatas() {
  Items_.reserve(kCount);
  for (int i = 0; i < kCount; ++i) Items_.push_back(std::make_unique<TLaCodePageObject>());
}

TLaCodePageDatas::~TLaCodePageDatas() = default;

TLaCodePageObject* TLaCodePageDatas::Items(int Index) const {
  if (Index < 0 || Index >= kCount)
    throw ERangeError(u"Code page index out of bounds (" + IntToStr(Index) + u")");
  return Items_[static_cast<size_t>(Index)].get();
}

TLaCodePageObject* TLaCodePageDatas::FindById(int32_t CodePage) const {
  if (CodePage == 0) return nullptr;
  for (const auto& item : Items_)
    if (item->CodePage == CodePage) return item.get();
  return nullptr;
}

TLaCodePageObject* TLaCodePageDatas::FindByName(std::u16string_view Name) const {
  if (Name.empty()) return nullptr;
  for (const auto& item : Items_)
    if (item->HasName(Name)) return item.get();
  for (const auto& item : Items_)
    if (item->HasLooseName(Name)) return item.get();
  return nullptr;
}

std::u16string TLaCodePageDatas::CodePageName(int32_t CodePage) const {
  const TLaCodePageObject* item = FindById(CodePage);
  return item ? item->PreferredName() : std::u16string();
}

int32_t TLaCodePageDatas::CodePageId(std::u16string_view Name) const {
  const TLaCodePageObject* item = FindByName(Name);
  return item ? item->CodePage : 0;
}

uint8_t TLaCodePageDatas::EncodingKind(std::u16string_view Name) const {
  if (SameText(Name, u"utf-8")) return ekUtf8;
  for (const char16_t* utf16 : {u"UTF-16", u"unicode", u"ISO-10646-UCS-2", u"ucs-2"})
    if (SameText(Name, utf16)) return ekUtf16LE;
  if (SameText(Name, u"unicodeFFFE")) return ekUtf16BE;
  const TLaCodePageObject* item = FindByName(Name);
  return item ? item->Kind : ekOther;
}

TLaCodePageFlags TLaCodePageDatas::Availability(int32_t CodePage) const {
  const TLaCodePageObject* item = FindById(CodePage);
  return item ? item->Availability : TLaCodePageFlags();
}

bool TLaCodePageDatas::IsConverterOnly(int32_t CodePage) const {
  return Availability(CodePage) == TLaCodePageFlags{cpConverter};
}

void TLaCodePageDatas::MarkAvailable(int32_t CodePage, TLaCodePageFlag Flag) {
  if (CodePage == 50000) return;
  if (TLaCodePageObject* item = FindById(CodePage)) item->Availability.Include(Flag);
}

void TLaCodePageDatas::Fill() {
  for (int i = 0; i < kCount; ++i) {
    const TCodePageRow& row = kCodePages[i];
    TLaCodePageObject& item = *Items_[static_cast<size_t>(i)];
    item.Kind = row.Kind;
    item.Index = static_cast<uint8_t>(i);
    item.Names->Clear();
    item.SetNames(row.Names);
    item.Language = row.Language;
    item.Description = LoadResString(row.DescriptionId);
    item.Script = row.Script;
    item.CodePage = row.CodePage;
  }
  for (const auto& item : Items_) item->Availability = TLaCodePageFlags();
  conv::EnumInstalledCodePages(
      [this](uint32_t CodePage) { MarkAvailable(static_cast<int32_t>(CodePage), cpInstalled); });
  // A failing service leaves the converter flags unset; the installed ones stand.
  MultiLanguage().EnumCodePages(
      [this](uint32_t CodePage, const std::u16string&, const std::u16string&) {
        MarkAvailable(static_cast<int32_t>(CodePage), cpConverter);
      });
}

TLaCodePageDatas& CodePageDatas() {
  static TLaCodePageDatas& table = []() -> TLaCodePageDatas& {
    static TLaCodePageDatas datas;
    datas.Fill();
    return datas;
  }();
  (void)kRoutingInstalled;
  return table;
}

}  // namespace vx
