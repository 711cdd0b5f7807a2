#include "localization/LaLocaleData.h"

#include "localization/LaCodePages.h"
#include "localization/LaResourcePlatform.h"
#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"

namespace vx {

namespace {

constexpr TLaEncodingNames kEncodingNames[kEncodingFamilyCount] = {
    {u"", u"", u"", u"", u"", u""},
    {u"windows-1256", u"iso-8859-6", u"x-mac-arabic", u"IBM864", u"x-Ebcdic-Arabic", u""},
    {u"windows-1257", u"iso-8859-4", u"x-mac-latin", u"ibm852", u"IBM870", u""},
    {u"gb2312", u"iso-2022-cn", u"x-mac-chinesesimp", u"", u"x-Ebcdic-SimplifiedChinese",
     u"GB18030"},
    {u"big5", u"iso-2022-tw", u"x-mac-chinesetrad", u"", u"x-Ebcdic-TraditionalChinese", u"euc-tw"},
    {u"windows-1251", u"iso-8859-5", u"x-mac-cyrillic", u"IBM855", u"x-Ebcdic-CyrillicRussian",
     u"koi8-r"},
    {u"windows-1250", u"iso-8859-2", u"macintosh", u"ibm852", u"IBM870", u""},
    {u"windows-1253", u"iso-8859-7", u"x-mac-greek", u"ibm869", u"x-Ebcdic-GreekModern", u""},
    {u"windows-1255", u"iso-8859-8", u"x-mac-hebrew", u"DOS-862", u"x-Ebcdic-Hebrew", u""},
    {u"windows-1252", u"iso-8859-1", u"x-mac-icelandic", u"ibm861", u"x-ebcdic-icelandic-euro",
     u""},
    {u"shift_jis", u"iso-2022-jp", u"x-mac-japanese", u"", u"x-Ebcdic-JapaneseAndKana", u"euc-jp"},
    {u"ks_c_5601-1987", u"iso-2022-kr", u"x-mac-korean", u"", u"x-Ebcdic-KoreanAndKoreanExtended",
     u"euc-kr"},
    {u"windows-874", u"", u"x-mac-thai", u"", u"x-Ebcdic-Thai", u""},
    {u"windows-1254", u"iso-8859-9", u"x-mac-turkish", u"ibm857", u"CP1026", u""},
    {u"windows-1251", u"iso-8859-5", u"x-mac-ukraine", u"IBM855", u"x-Ebcdic-CyrillicRussian",
     u"koi8-u"},
    {u"windows-1258", u"", u"", u"", u"", u""},
    {u"windows-1252", u"iso-8859-1", u"macintosh", u"ibm850", u"ebcdic-1047", u""},
};

// One built-in locale. Names are string ids; a qualifier id joins "name, qualifier".
struct TLocaleRow {
  const char16_t* Language;
  const char16_t* Country;
  const char16_t* WindowsCode;
  int Primary;
  int Sub;
  uint8_t Script;
  int Charset;
  int LanguageNameId;
  int LanguageQualifierId;
  int CountryNameId;
  int CountryQualifierId;
  bool IsDefault;
};

// Table order matters: every lookup answers the first match.
constexpr TLocaleRow kLocales[TLaLocaleDatas::kBuiltinCount] = {
    {u"af", u"ZA", u"AFK", 54, 1, 1, 0, res::SLangAfrikaans, 0, res::SCountrySouthAfrica, 0, true},
    {u"eu", u"ES", u"EUQ", 45, 1, 1, 0, res::SLangBasque, 0, res::SCountrySpain, 0, true},
    {u"ca", u"ES", u"CAT", 3, 1, 1, 0, res::SLangCatalan, 0, res::SCountrySpain, 0, true},
    {u"da", u"DK", u"DAN", 6, 1, 1, 0, res::SLangDanish, 0, res::SCountryDenmark, 0, true},
    {u"nl", u"NL", u"NLD", 19, 1, 1, 0, res::SLangDutch, 0, res::SCountryNetherlands, 0, true},
    {u"nl", u"BE", u"NLB", 19, 2, 1, 0, res::SLangDutch, 0, res::SCountryBelgium, 0, true},
    {u"en", u"US", u"ENU", 9, 1, 1, 0, res::SLangEnglish, 0, res::SCountryUnitedStates, 0, true},
    {u"en", u"GB", u"ENG", 9, 2, 1, 0, res::SLangEnglish, 0, res::SCountryUnitedKingdom, 0, true},
    {u"en", u"AU", u"ENA", 9, 3, 1, 0, res::SLangEnglish, 0, res::SCountryAustralia, 0, true},
    {u"en", u"CA", u"ENC", 9, 4, 1, 0, res::SLangEnglish, 0, res::SCountryCanada, 0, true},
    {u"en", u"NZ", u"ENZ", 9, 5, 1, 0, res::SLangEnglish, 0, res::SCountryNewZealand, 0, true},
    {u"en", u"IE", u"ENI", 9, 6, 1, 0, res::SLangEnglish, 0, res::SCountryIreland, 0, true},
    {u"en", u"ZA", u"ENS", 9, 7, 1, 0, res::SLangEnglish, 0, res::SCountrySouthAfrica, 0, true},
    {u"en", u"JM", u"ENJ", 9, 8, 1, 0, res::SLangEnglish, 0, res::SCountryJamaica, 0, true},
    {u"en", u"029", u"ENB", 9, 9, 1, 0, res::SLangEnglish, 0, res::SCountryCaribbean, 0, true},
    {u"en", u"BZ", u"ENL", 9, 10, 1, 0, res::SLangEnglish, 0, res::SCountryBelize, 0, true},
    {u"en", u"TT", u"ENT", 9, 11, 1, 0, res::SLangEnglish, 0, res::SCountryTrinidadAndTobago, 0,
     true},
    {u"en", u"ZW", u"ENW", 9, 12, 1, 0, res::SLangEnglish, 0, res::SCountryZimbabwe, 0, true},
    {u"en", u"PH", u"ENP", 9, 13, 1, 0, res::SLangEnglish, 0, res::SCountryRepublicOfThePhilippines,
     0, true},
    {u"en", u"IN", u"ENN", 9, 16, 1, 0, res::SLangEnglish, 0, res::SCountryIndia, 0, true},
    {u"en", u"MY", u"ENM", 9, 17, 1, 0, res::SLangEnglish, 0, res::SCountryMalaysia, 0, true},
    {u"en", u"SG", u"ENE", 9, 18, 1, 0, res::SLangEnglish, 0, res::SCountrySingapore, 0, true},
    {u"fo", u"FO", u"FOS", 56, 1, 1, 0, res::SLangFaeroese, 0, res::SCountryFaeroeIslands, 0, true},
    {u"fil", u"PH", u"FPO", 100, 1, 1, 0, res::SLangFilipino, 0,
     res::SCountryRepublicOfThePhilippines, 0, true},
    {u"fi", u"FI", u"FIN", 11, 1, 1, 0, res::SLangFinnish, 0, res::SCountryFinland, 0, true},
    {u"fr", u"FR", u"FRA", 12, 1, 1, 0, res::SLangFrench, 0, res::SCountryFrance, 0, true},
    {u"fr", u"BE", u"FRB", 12, 2, 1, 0, res::SLangFrench, 0, res::SCountryBelgium, 0, true},
    {u"fr", u"CA", u"FRC", 12, 3, 1, 0, res::SLangFrench, 0, res::SCountryCanada, 0, true},
    {u"fr", u"CH", u"FRS", 12, 4, 1, 0, res::SLangFrench, 0, res::SCountrySwitzerland, 0, true},
    {u"fr", u"LU", u"FRL", 12, 5, 1, 0, res::SLangFrench, 0, res::SCountryLuxembourg, 0, true},
    {u"fr", u"MC", u"FRM", 12, 6, 1, 0, res::SLangFrench, 0, res::SCountryPrincipalityOfMonaco, 0,
     true},
    {u"fy", u"NL", u"FYN", 98, 1, 1, 0, res::SLangFrisian, 0, res::SCountryNetherlands, 0, true},
    {u"gl", u"ES", u"GLC", 86, 1, 1, 0, res::SLangGalician, 0, res::SCountrySpain, 0, true},
    {u"de", u"DE", u"DEU", 7, 1, 1, 0, res::SLangGerman, 0, res::SCountryGermany, 0, true},
    {u"de", u"CH", u"DES", 7, 2, 1, 0, res::SLangGerman, 0, res::SCountrySwitzerland, 0, true},
    {u"de", u"AT", u"DEA", 7, 3, 1, 0, res::SLangGerman, 0, res::SCountryAustria, 0, true},
    {u"de", u"LU", u"DEL", 7, 4, 1, 0, res::SLangGerman, 0, res::SCountryLuxembourg, 0, true},
    {u"de", u"LI", u"DEC", 7, 5, 1, 0, res::SLangGerman, 0, res::SCountryLiechtenstein, 0, true},
    {u"is", u"IS", u"ISL", 15, 1, 1, 0, res::SLangIcelandic, 0, res::SCountryIceland, 0, true},
    {u"id", u"ID", u"IND", 33, 1, 1, 0, res::SLangIndonesian, 0, res::SCountryIndonesia, 0, true},
    {u"ga", u"IE", u"IRE", 60, 1, 1, 0, res::SLangIrish, 0, res::SCountryIreland, 0, true},
    {u"it", u"IT", u"ITA", 16, 1, 1, 0, res::SLangItalian, 0, res::SCountryItaly, 0, true},
    {u"it", u"CH", u"ITS", 16, 2, 1, 0, res::SLangItalian, 0, res::SCountrySwitzerland, 0, true},
    {u"lb", u"LU", u"LBX", 110, 1, 1, 0, res::SLangLuxembourgish, 0, res::SCountryLuxembourg, 0,
     true},
    {u"ms", u"MY", u"MSL", 62, 1, 1, 0, res::SLangMalay, 0, res::SCountryMalaysia, 0, true},
    {u"ms", u"BN", u"MSB", 62, 2, 1, 0, res::SLangMalay, 0, res::SCountryBruneiDarussalam, 0, true},
    {u"mt", u"MT", u"MLT", 58, 1, 1, 0, res::SLangMaltese, 0, res::SCountryMalta, 0, true},
    {u"mi", u"NZ", u"MRI", 129, 1, 1, 0, res::SLangMaori, 0, res::SCountryNewZealand, 0, true},
    {u"arn", u"CL", u"MPD", 122, 1, 1, 0, res::SLangMapudungun, 0, res::SCountryChile, 0, true},
    {u"moh", u"CA", u"MWK", 124, 1, 1, 0, res::SLangMohawk, 0, res::SCountryCanada, 0, true},
    {u"nb", u"NO", u"NOR", 20, 1, 1, 0, res::SLangNorwegianBokmal, 0, res::SCountryNorway, 0, true},
    {u"nn", u"NO", u"NON", 20, 2, 1, 0, res::SLangNorwegianNynorsk, 0, res::SCountryNorway, 0,
     true},
    {u"pt", u"PT", u"PTG", 22, 2, 1, 0, res::SLangPortuguese, 0, res::SCountryPortugal, 0, true},
    {u"pt", u"BR", u"PTB", 22, 1, 1, 0, res::SLangPortuguese, 0, res::SCountryBrazil, 0, true},
    {u"qu", u"BO", u"QUB", 107, 1, 1, 0, res::SLangQuechua, 0, res::SCountryBolivia, 0, true},
    {u"qu", u"EC", u"QUE", 107, 2, 1, 0, res::SLangQuechua, 0, res::SCountryEcuador, 0, true},
    {u"qu", u"PE", u"QUP", 107, 3, 1, 0, res::SLangQuechua, 0, res::SCountryPeru, 0, true},
    {u"rm", u"CH", u"RMC", 23, 1, 1, 0, res::SLangRomansh, 0, res::SCountrySwitzerland, 0, true},
    {u"se", u"NO", u"SME", 59, 1, 1, 0, res::SLangSamiNorthern, 0, res::SCountryNorway, 0, true},
    {u"se", u"SE", u"SMF", 59, 2, 1, 0, res::SLangSamiNorthern, 0, res::SCountrySweden, 0, true},
    {u"se", u"FI", u"SMG", 59, 3, 1, 0, res::SLangSamiNorthern, 0, res::SCountryFinland, 0, true},
    {u"smj", u"NO", u"SMJ", 59, 4, 1, 0, res::SLangSamiLule, 0, res::SCountryNorway, 0, true},
    {u"smj", u"SE", u"SMK", 59, 5, 1, 0, res::SLangSamiLule, 0, res::SCountrySweden, 0, true},
    {u"sma", u"NO", u"SMA", 59, 6, 1, 0, res::SLangSamiSouthern, 0, res::SCountryNorway, 0, true},
    {u"sma", u"SE", u"SMB", 59, 7, 1, 0, res::SLangSamiSouthern, 0, res::SCountrySweden, 0, true},
    {u"sms", u"FI", u"SMS", 59, 8, 1, 0, res::SLangSamiSkolt, 0, res::SCountryFinland, 0, true},
    {u"smn", u"FI", u"SMN", 59, 9, 1, 0, res::SLangSamiInari, 0, res::SCountryFinland, 0, true},
    {u"gd", u"GB", u"", 145, 1, 1, 0, res::SLangScotsGaelic, 0, res::SCountryUnitedKingdom, 0,
     true},
    {u"nso", u"ZA", u"NSO", 108, 1, 1, 0, res::SLangSesotho, 0, res::SCountrySouthAfrica, 0, true},
    {u"tn", u"ZA", u"TSN", 50, 1, 1, 0, res::SLangSetswana, 0, res::SCountrySouthAfrica, 0, true},
    {u"es", u"ES_tradnl", u"ESP", 10, 1, 1, 0, res::SLangSpanish, 0, res::SCountrySpain,
     res::SLangQualTraditionalSort, true},
    {u"es", u"MX", u"ESM", 10, 2, 1, 0, res::SLangSpanish, 0, res::SCountryMexico, 0, true},
    {u"es", u"ES", u"ESN", 10, 3, 1, 0, res::SLangSpanish, 0, res::SCountrySpain,
     res::SLangQualInternationalSort, true},
    {u"es", u"GT", u"ESG", 10, 4, 1, 0, res::SLangSpanish, 0, res::SCountryGuatemala, 0, true},
    {u"es", u"CR", u"ESC", 10, 5, 1, 0, res::SLangSpanish, 0, res::SCountryCostaRica, 0, true},
    {u"es", u"PA", u"ESA", 10, 6, 1, 0, res::SLangSpanish, 0, res::SCountryPanama, 0, true},
    {u"es", u"DO", u"ESD", 10, 7, 1, 0, res::SLangSpanish, 0, res::SCountryDominicanRepublic, 0,
     true},
    {u"es", u"VE", u"ESV", 10, 8, 1, 0, res::SLangSpanish, 0, res::SCountryVenezuela, 0, true},
    {u"es", u"CO", u"ESO", 10, 9, 1, 0, res::SLangSpanish, 0, res::SCountryColombia, 0, true},
    {u"es", u"PE", u"ESR", 10, 10, 1, 0, res::SLangSpanish, 0, res::SCountryPeru, 0, true},
    {u"es", u"AR", u"ESS", 10, 11, 1, 0, res::SLangSpanish, 0, res::SCountryArgentina, 0, true},
    {u"es", u"EC", u"ESF", 10, 12, 1, 0, res::SLangSpanish, 0, res::SCountryEcuador, 0, true},
    {u"es", u"CL", u"ESL", 10, 13, 1, 0, res::SLangSpanish, 0, res::SCountryChile, 0, true},
    {u"es", u"UY", u"ESY", 10, 14, 1, 0, res::SLangSpanish, 0, res::SCountryUruguay, 0, true},
    {u"es", u"PY", u"ESZ", 10, 15, 1, 0, res::SLangSpanish, 0, res::SCountryParaguay, 0, true},
    {u"es", u"BO", u"ESB", 10, 16, 1, 0, res::SLangSpanish, 0, res::SCountryBolivia, 0, true},
    {u"es", u"SV", u"ESE", 10, 17, 1, 0, res::SLangSpanish, 0, res::SCountryElSalvador, 0, true},
    {u"es", u"HN", u"ESH", 10, 18, 1, 0, res::SLangSpanish, 0, res::SCountryHonduras, 0, true},
    {u"es", u"NI", u"ESI", 10, 19, 1, 0, res::SLangSpanish, 0, res::SCountryNicaragua, 0, true},
    {u"es", u"PR", u"ESU", 10, 20, 1, 0, res::SLangSpanish, 0, res::SCountryPuertoRico, 0, true},
    {u"es", u"US", u"EST", 10, 21, 1, 0, res::SLangSpanish, 0, res::SCountryUnitedStates, 0, true},
    {u"sw", u"KE", u"SWK", 65, 1, 1, 0, res::SLangSwahili, 0, res::SCountryKenya, 0, true},
    {u"sv", u"SE", u"SVE", 29, 1, 1, 0, res::SLangSwedish, 0, res::SCountrySweden, 0, true},
    {u"sv", u"FI", u"SVF", 29, 2, 1, 0, res::SLangSwedish, 0, res::SCountryFinland, 0, true},
    {u"cy", u"GB", u"CYM", 82, 1, 1, 0, res::SLangWelsh, 0, res::SCountryUnitedKingdom, 0, true},
    {u"xh", u"ZA", u"XHO", 52, 1, 1, 0, res::SLangXhosa, 0, res::SCountrySouthAfrica, 0, true},
    {u"zu", u"ZA", u"ZUL", 53, 1, 1, 0, res::SLangZulu, 0, res::SCountrySouthAfrica, 0, true},
    {u"gsw", u"FR", u"GSW", 132, 1, 1, 0, res::SLangAlsatian, 0, res::SCountryFrance, 0, true},
    {u"br", u"FR", u"BRE", 126, 1, 1, 0, res::SLangBreton, 0, res::SCountryFrance, 0, true},
    {u"co", u"FR", u"COS", 131, 1, 1, 0, res::SLangCorsican, 0, res::SCountryFrance, 0, true},
    {u"oc", u"FR", u"OCI", 130, 1, 1, 0, res::SLangOccitan, 0, res::SCountryFrance, 0, true},
    {u"kl", u"GL", u"KAL", 111, 1, 1, 0, res::SLangGreenlandic, 0, res::SCountryGreenland, 0, true},
    {u"ha", u"NG", u"HAU", 104, 1, 1, 0, res::SLangHausa, 0, res::SCountryNigeria, 0, true},
    {u"ig", u"NG", u"IBO", 112, 1, 1, 0, res::SLangIgbo, 0, res::SCountryNigeria, 0, true},
    {u"yo", u"NG", u"YOR", 106, 1, 1, 0, res::SLangYoruba, 0, res::SCountryNigeria, 0, true},
    {u"qut", u"GT", u"QUT", 134, 1, 1, 0, res::SLangKIche, 0, res::SCountryGuatemala, 0, true},
    {u"rw", u"RW", u"KIN", 135, 1, 1, 0, res::SLangKinyarwanda, 0, res::SCountryRwanda, 0, true},
    {u"tzm", u"DZ", u"TZM", 95, 2, 1, 0, res::SLangTamazight, 0, res::SCountryAlgeria, 0, true},
    {u"wo", u"SN", u"WOL", 136, 1, 1, 0, res::SLangWolof, 0, res::SCountrySenegal, 0, true},
    {u"hsb", u"DE", u"HSB", 46, 1, 1, 0, res::SLangUpperSorbian, 0, res::SCountryGermany, 0, true},
    {u"dsb", u"DE", u"DSB", 46, 2, 1, 0, res::SLangLowerSorbian, 0, res::SCountryGermany, 0, true},
    {u"eo", u"", u"EO?", 512, 1, 1, 0, res::SLangEsperanto, 0, 0, 0, true},
    {u"sq", u"AL", u"SQI", 28, 1, 1, 238, res::SLangAlbanian, 0, res::SCountryAlbania, 0, true},
    {u"cs", u"CZ", u"CSY", 5, 1, 1, 238, res::SLangCzech, 0, res::SCountryCzechRepublic, 0, true},
    {u"hu", u"HU", u"HUN", 14, 1, 1, 238, res::SLangHungarian, 0, res::SCountryHungary, 0, true},
    {u"pl", u"PL", u"PLK", 21, 1, 1, 238, res::SLangPolish, 0, res::SCountryPoland, 0, true},
    {u"sk", u"SK", u"SKY", 27, 1, 1, 238, res::SLangSlovak, 0, res::SCountrySlovakia, 0, true},
    {u"sl", u"SI", u"SLV", 36, 1, 1, 238, res::SLangSlovenian, 0, res::SCountrySlovenia, 0, true},
    {u"ro", u"RO", u"ROM", 24, 1, 1, 238, res::SLangRomanian, 0, res::SCountryRomania, 0, true},
    {u"tk", u"TM", u"TUK", 66, 1, 1, 238, res::SLangTurkmen, 0, res::SCountryTurkmenistan, 0, true},
    {u"be", u"BY", u"BEL", 35, 1, 3, 204, res::SLangBelarusian, 0, res::SCountryBelarus, 0, true},
    {u"bg", u"BG", u"BGR", 2, 1, 3, 204, res::SLangBulgarian, 0, res::SCountryBulgaria, 0, true},
    {u"kk", u"KZ", u"KKZ", 63, 1, 3, 204, res::SLangKazakh, 0, res::SCountryKazakhstan, 0, true},
    {u"ky", u"KG", u"KYR", 64, 1, 3, 204, res::SLangKyrgyz, 0, res::SCountryKyrgyzstan, 0, true},
    {u"mk", u"MK", u"MKI", 47, 1, 3, 204, res::SLangMacedonian, 0,
     res::SCountryFormerYugoslavRepublicOfMacedonia, 0, true},
    {u"ru", u"RU", u"RUS", 25, 1, 3, 204, res::SLangRussian, 0, res::SCountryRussia, 0, true},
    {u"tt", u"RU", u"TTT", 68, 1, 3, 204, res::SLangTatar, 0, res::SCountryRussia, 0, true},
    {u"uk", u"UA", u"UKR", 34, 1, 3, 204, res::SLangUkrainian, 0, res::SCountryUkraine, 0, true},
    {u"ba", u"RU", u"BAS", 109, 1, 3, 204, res::SLangBashkir, 0, res::SCountryRussia, 0, true},
    {u"tg", u"TJ", u"TAJ", 40, 1, 3, 204, res::SLangTajik, 0, res::SCountryTajikistan, 0, true},
    {u"sah", u"RU", u"SAH", 133, 1, 3, 204, res::SLangYakut, 0, res::SCountryRussia, 0, true},
    {u"el", u"GR", u"ELL", 8, 1, 2, 161, res::SLangGreek, 0, res::SCountryGreece, 0, true},
    {u"el", u"CY", u"ELC", 8, 2, 2, 161, res::SLangGreek, 0, res::SCountryCyprus, 0, true},
    {u"tr", u"TR", u"TRK", 31, 1, 1, 162, res::SLangTurkish, 0, res::SCountryTurkey, 0, true},
    {u"et", u"EE", u"ETI", 37, 1, 1, 186, res::SLangEstonian, 0, res::SCountryEstonia, 0, true},
    {u"lv", u"LV", u"LVI", 38, 1, 1, 186, res::SLangLatvian, 0, res::SCountryLatvia, 0, true},
    {u"lt", u"LT", u"LTH", 39, 1, 1, 186, res::SLangLithuanian, 0, res::SCountryLithuania, 0, true},
    {u"he", u"IL", u"HEB", 13, 1, 5, 177, res::SLangHebrew, 0, res::SCountryIsrael, 0, true},
    {u"ar", u"SA", u"ARA", 1, 1, 4, 178, res::SLangArabic, 0, res::SCountrySaudiArabia, 0, true},
    {u"ar", u"IQ", u"ARI", 1, 2, 4, 178, res::SLangArabic, 0, res::SCountryIraq, 0, true},
    {u"ar", u"EG", u"ARE", 1, 3, 4, 178, res::SLangArabic, 0, res::SCountryEgypt, 0, true},
    {u"ar", u"LY", u"ARL", 1, 4, 4, 178, res::SLangArabic, 0, res::SCountryLibya, 0, true},
    {u"ar", u"DZ", u"ARG", 1, 5, 4, 178, res::SLangArabic, 0, res::SCountryAlgeria, 0, true},
    {u"ar", u"MA", u"ARM", 1, 6, 4, 178, res::SLangArabic, 0, res::SCountryMorocco, 0, true},
    {u"ar", u"TN", u"ART", 1, 7, 4, 178, res::SLangArabic, 0, res::SCountryTunisia, 0, true},
    {u"ar", u"OM", u"ARO", 1, 8, 4, 178, res::SLangArabic, 0, res::SCountryOman, 0, true},
    {u"ar", u"YE", u"ARY", 1, 9, 4, 178, res::SLangArabic, 0, res::SCountryYemen, 0, true},
    {u"ar", u"SY", u"ARS", 1, 10, 4, 178, res::SLangArabic, 0, res::SCountrySyria, 0, true},
    {u"ar", u"JO", u"ARJ", 1, 11, 4, 178, res::SLangArabic, 0, res::SCountryJordan, 0, true},
    {u"ar", u"LB", u"ARB", 1, 12, 4, 178, res::SLangArabic, 0, res::SCountryLebanon, 0, true},
    {u"ar", u"KW", u"ARK", 1, 13, 4, 178, res::SLangArabic, 0, res::SCountryKuwait, 0, true},
    {u"ar", u"AE", u"ARU", 1, 14, 4, 178, res::SLangArabic, 0, res::SCountryUAE, 0, true},
    {u"ar", u"BH", u"ARH", 1, 15, 4, 178, res::SLangArabic, 0, res::SCountryBahrain, 0, true},
    {u"ar", u"QA", u"ARQ", 1, 16, 4, 178, res::SLangArabic, 0, res::SCountryQatar, 0, true},
    {u"fa", u"IR", u"FAR", 41, 1, 4, 178, res::SLangPersian, 0, res::SCountryIran, 0, true},
    {u"ps", u"AF", u"PAS", 99, 1, 4, 178, res::SLangPashto, 0, res::SCountryAfghanistan, 0, true},
    {u"ur", u"PK", u"URD", 32, 1, 4, 178, res::SLangUrdu, 0, res::SCountryIslamicRepublicOfPakistan,
     0, true},
    {u"prs", u"AF", u"PRS", 140, 1, 4, 178, res::SLangDari, 0, res::SCountryAfghanistan, 0, true},
    {u"ug", u"CN", u"UIG", 128, 1, 4, 178, res::SLangUighur, 0, res::SCountryPeopleSRepublicOfChina,
     0, true},
    {u"th", u"TH", u"THA", 30, 1, 10, 222, res::SLangThai, 0, res::SCountryThailand, 0, true},
    {u"vi", u"VN", u"VIT", 42, 1, 1, 163, res::SLangVietnamese, 0, res::SCountryVietNam, 0, true},
    {u"ja", u"JP", u"JPN", 17, 1, 6, 128, res::SLangJapanese, 0, res::SCountryJapan, 0, true},
    {u"ko", u"KR", u"KOR", 18, 1, 9, 129, res::SLangKorean, 0, res::SCountryKorea, 0, true},
    {u"zh", u"CN", u"CHS", 4, 2, 8, 134, res::SLangChinese, res::SLangQualSimplified,
     res::SCountryPeopleSRepublicOfChina, 0, true},
    {u"zh", u"SG", u"ZHI", 4, 4, 8, 134, res::SLangChinese, res::SLangQualSimplified,
     res::SCountrySingapore, 0, true},
    {u"zh", u"TW", u"CHT", 4, 1, 7, 136, res::SLangChinese, res::SLangQualTraditional,
     res::SCountryTaiwan, 0, false},
    {u"zh", u"HK", u"ZHH", 4, 3, 7, 136, res::SLangChinese, res::SLangQualTraditional,
     res::SCountryHongKongSAR, 0, false},
    {u"zh", u"MO", u"ZHM", 4, 5, 7, 136, res::SLangChinese, res::SLangQualTraditional,
     res::SCountryMacauSAR, 0, false},
    {u"hr", u"HR", u"HRV", 26, 1, 1, 238, res::SLangCroatian, 0, res::SCountryCroatia, 0, true},
    {u"hr", u"BA", u"HRB", 26, 4, 1, 238, res::SLangCroatian, 0, res::SCountryBosniaAndHerzegovina,
     0, true},
    {u"sr", u"RS", u"SRO", 26, 10, 3, 204, res::SLangSerbian, res::SLangQualCyrillic,
     res::SCountrySerbia, 0, true},
    {u"sr", u"RS", u"SRM", 26, 9, 1, 238, res::SLangSerbian, res::SLangQualLatin,
     res::SCountrySerbia, 0, false},
    {u"sr", u"CS", u"SRB", 26, 3, 3, 204, res::SLangSerbian, res::SLangQualCyrillic,
     res::SCountrySerbiaAndMontenegro, 0, true},
    {u"sr", u"CS", u"SRL", 26, 2, 1, 238, res::SLangSerbian, res::SLangQualLatin,
     res::SCountrySerbiaAndMontenegro, 0, false},
    {u"sr", u"BA", u"SRN", 26, 7, 3, 204, res::SLangSerbian, res::SLangQualCyrillic,
     res::SCountryBosniaAndHerzegovina, 0, true},
    {u"sr", u"BA", u"SRS", 26, 6, 1, 238, res::SLangSerbian, res::SLangQualLatin,
     res::SCountryBosniaAndHerzegovina, 0, false},
    {u"sr", u"ME", u"SRQ", 26, 12, 3, 204, res::SLangSerbian, res::SLangQualCyrillic,
     res::SCountryMontenegro, 0, true},
    {u"sr", u"ME", u"SRP", 26, 11, 1, 238, res::SLangSerbian, res::SLangQualLatin,
     res::SCountryMontenegro, 0, false},
    {u"bs", u"BA", u"BSB", 26, 5, 1, 238, res::SLangBosanski, res::SLangQualLatin,
     res::SCountryBosniaAndHerzegovina, 0, true},
    {u"bs", u"BA", u"BSC", 26, 8, 3, 204, res::SLangBosanski, res::SLangQualCyrillic,
     res::SCountryBosniaAndHerzegovina, 0, false},
    {u"az", u"AZ", u"AZE", 44, 1, 1, 162, res::SLangAzeri, res::SLangQualLatin,
     res::SCountryAzerbaijan, 0, true},
    {u"az", u"AZ", u"AZE", 44, 2, 3, 204, res::SLangAzeri, res::SLangQualCyrillic,
     res::SCountryAzerbaijan, 0, false},
    {u"uz", u"UZ", u"UZB", 67, 1, 1, 162, res::SLangUzbek, res::SLangQualLatin,
     res::SCountryUzbekistan, 0, true},
    {u"uz", u"UZ", u"UZB", 67, 2, 3, 204, res::SLangUzbek, res::SLangQualCyrillic,
     res::SCountryUzbekistan, 0, false},
    {u"mn", u"MN", u"MON", 80, 1, 3, 204, res::SLangMongolian, res::SLangQualCyrillic,
     res::SCountryMongolia, 0, true},
    {u"mn", u"CN", u"MNG", 80, 2, 22, -1, res::SLangMongolian, res::SLangQualTraditional,
     res::SCountryPeopleSRepublicOfChina, 0, false},
    {u"iu", u"CA", u"IUK", 93, 1, 1, 0, res::SLangInuktitut, res::SLangQualLatin,
     res::SCountryCanada, 0, true},
    {u"iu", u"CA", u"IUK", 93, 2, 19, -1, res::SLangInuktitut, res::SLangQualSyllabics,
     res::SCountryCanada, 0, false},
    {u"hy", u"AM", u"HYE", 43, 1, 11, -1, res::SLangArmenian, 0, res::SCountryArmenia, 0, true},
    {u"as", u"IN", u"", 77, 1, 12, -1, res::SLangAssame, 0, res::SCountryIndia, 0, true},
    {u"bn", u"IN", u"BNG", 69, 1, 12, -1, res::SLangBengali, 0, res::SCountryIndia, 0, true},
    {u"bn", u"BD", u"BNB", 69, 2, 12, -1, res::SLangBengali, 0, res::SCountryBangladesh, 0, true},
    {u"dv", u"MV", u"DIV", 101, 1, 28, -1, res::SLangDivehi, 0, res::SCountryMaldives, 0, true},
    {u"ka", u"GE", u"KAT", 55, 1, 16, -1, res::SLangGeorgian, 0, res::SCountryGeorgia, 0, true},
    {u"gu", u"IN", u"GUJ", 71, 1, 17, -1, res::SLangGujarati, 0, res::SCountryIndia, 0, true},
    {u"hi", u"IN", u"HIN", 57, 1, 14, -1, res::SLangHindi, 0, res::SCountryIndia, 0, true},
    {u"kn", u"IN", u"KAN", 75, 1, 20, -1, res::SLangKannada, 0, res::SCountryIndia, 0, true},
    {u"kok", u"IN", u"KNK", 87, 1, 14, -1, res::SLangKonkani, 0, res::SCountryIndia, 0, true},
    {u"ml", u"IN", u"MYM", 76, 1, 21, -1, res::SLangMalayalam, 0, res::SCountryIndia, 0, true},
    {u"mr", u"IN", u"MAR", 78, 1, 14, -1, res::SLangMarathi, 0, res::SCountryIndia, 0, true},
    {u"ne", u"NP", u"NEP", 97, 1, 14, -1, res::SLangNepali, 0, res::SCountryNepal, 0, true},
    {u"pa", u"IN", u"PAN", 70, 1, 18, -1, res::SLangPunjabi, 0, res::SCountryIndia, 0, true},
    {u"sa", u"IN", u"SAN", 79, 1, 14, -1, res::SLangSanskrit, 0, res::SCountryIndia, 0, true},
    {u"syr", u"SY", u"SYR", 90, 1, 24, -1, res::SLangSyriac, 0, res::SCountrySyria, 0, true},
    {u"ta", u"IN", u"TAM", 73, 1, 25, -1, res::SLangTamil, 0, res::SCountryIndia, 0, true},
    {u"te", u"IN", u"TEL", 74, 1, 26, -1, res::SLangTelugu, 0, res::SCountryIndia, 0, true},
    {u"am", u"ET", u"AMH", 94, 1, 15, -1, res::SLangAmharic, 0, res::SCountryEthiopia, 0, true},
    {u"km", u"KH", u"KHM", 83, 1, 13, -1, res::SLangKhmer, 0, res::SCountryCambodia, 0, true},
    {u"lo", u"LA", u"LAO", 84, 1, 13, -1, res::SLangLao, 0, res::SCountryLaoPDR, 0, true},
    {u"bo", u"CN", u"BOB", 81, 1, 27, -1, res::SLangTibetan, 0, res::SCountryPeopleSRepublicOfChina,
     0, true},
    {u"ii", u"CN", u"III", 120, 1, 29, -1, res::SLangYi, 0, res::SCountryPeopleSRepublicOfChina, 0,
     true},
    {u"or", u"IN", u"ORI", 72, 1, 23, -1, res::SLangOriya, 0, res::SCountryIndia, 0, true},
    {u"si", u"LK", u"SIN", 91, 1, 23, -1, res::SLangSinhala, 0, res::SCountrySriLanka, 0, true},
};

std::u16string RowName(int Id, int QualifierId) {
  if (Id == 0) return {};
  std::u16string name = LoadResString(Id);
  if (QualifierId != 0) name = TLaLocaleDatas::JoinNames(name, LoadResString(QualifierId));
  return name;
}

// An empty argument matches anything.
bool Matches(std::u16string_view Field, std::u16string_view Wanted) {
  return Wanted.empty() || SameText(Field, Wanted);
}

}  // namespace

const TLaEncodingNames& EncodingNames(TLaEncodingFamily Family) {
  return kEncodingNames[Family < kEncodingFamilyCount ? Family : efNone];
}

TLaEncodingFamily EncodingFamilyOfCharset(int Charset) {
  switch (Charset) {
    case 0:
      return efWestern;
    case 238:
      return efCentralEuropean;
    case 186:
      return efBaltic;
    case 204:
      return efCyrillic;
    case 162:
      return efTurkish;
    case 178:
      return efArabic;
    case 161:
      return efGreek;
    case 177:
      return efHebrew;
    case 222:
      return efThai;
    case 163:
      return efVietnamese;
    case 128:
      return efJapanese;
    case 129:
      return efKorean;
    case 134:
      return efSimplifiedChinese;
    case 136:
      return efTraditionalChinese;
    default:
      return efNone;
  }
}

TLaLocaleDatas::TLaLocaleDatas() : KeyboardLayout_(detail::CurrentKeyboardLayout()) {}

TLaLocaleDatas::~TLaLocaleDatas() = default;

TLaLocaleData* TLaLocaleDatas::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw ERangeError(Format(u"List index out of bounds (%d)", {Index}));
  return Items_[static_cast<size_t>(Index)].get();
}

TLaLocaleData* TLaLocaleDatas::Find(std::u16string_view Language, std::u16string_view Country,
                                    int Script, std::u16string_view Variant) const {
  for (const auto& row : Items_) {
    if (Matches(row->Language, Language) && Matches(row->Country, Country) &&
        (Script == 0 || row->Script == Script) && Matches(row->Variant, Variant))
      return row.get();
  }
  return nullptr;
}

int TLaLocaleDatas::DefaultScript(std::u16string_view Language, std::u16string_view Country,
                                  std::u16string_view Variant) const {
  if (Language.empty()) return 1;
  const auto attempt = [&](std::u16string_view country, std::u16string_view variant) -> int {
    if (const TLaLocaleData* row = Find(Language, country, 0, variant)) return row->Script;
    // Variants that older codes used for the script.
    if (SameText(Language, u"sr") && SameText(variant, u"LAT")) return 1;
    if ((SameText(Language, u"az") || SameText(Language, u"uz")) && SameText(variant, u"CYR"))
      return 3;
    return 0;
  };
  for (int script : {attempt(Country, Variant), attempt(Country, {}), attempt({}, {})})
    if (script != 0) return script;
  return 1;
}

std::u16string TLaLocaleDatas::WindowsCodeToCode(std::u16string_view WindowsCode) const {
  // Rows without a Windows code must not answer an empty one.
  if (WindowsCode.empty()) return {};
  for (const auto& row : Items_) {
    if (SameText(row->WindowsCode, WindowsCode))
      return BuildCode(row->Language, row->Country, row->Script, row->Variant);
    if (WindowsCode.size() == 2 && row->WindowsCode.size() >= 2 &&
        SameText(std::u16string_view(row->WindowsCode).substr(0, 2), WindowsCode))
      return BuildCode(row->Language, {}, row->Script, {});
  }
  return {};
}

std::u16string TLaLocaleDatas::CodeToName(std::u16string_view Code,
                                          std::u16string_view DefaultName) const {
  std::u16string language, country, variant;
  int script = 0;
  ParseCode(Code, language, script, country, variant);
  for (const auto& row : Items_) {
    if (!SameText(row->Language, language) || row->Script != script) continue;
    if (!country.empty() && !SameText(row->Country, country)) continue;
    if (country.empty()) return row->LanguageName;
    std::u16string name = row->LanguageName;
    std::u16string countryName = row->CountryName;
    if (countryName.empty()) countryName = FindCountryName(language, script, country);
    if (!countryName.empty()) name += u" (" + countryName + u")";
    if (!variant.empty()) name += u" - " + variant;
    return name;
  }
  return std::u16string(DefaultName);
}

uint16_t TLaLocaleDatas::CodeToLangId(std::u16string_view Code) const {
  std::u16string language, country, variant;
  int script = 0;
  ParseCode(Code, language, script, country, variant);
  size_t first = 0;
  while (first < Items_.size() && Items_[first]->Language != language) ++first;
  if (first == Items_.size()) return 0;
  const int primary = Items_[first]->PrimaryLanguage;
  int sub = 0;
  if (!country.empty() || primary == 4 || primary == 26 || primary == 44 || primary == 67) {
    for (size_t i = first; i < Items_.size() && Items_[i]->Language == language; ++i) {
      const TLaLocaleData& row = *Items_[i];
      if ((country.empty() || row.Country == country) &&
          (variant.empty() || row.Variant == variant) && row.Script == script) {
        sub = row.SubLanguage;
        break;
      }
    }
  }
  return MakeLangId(static_cast<uint16_t>(primary), static_cast<uint16_t>(sub));
}

void TLaLocaleDatas::ParseCode(std::u16string_view Code, std::u16string& Language, int& Script,
                               std::u16string& Country, std::u16string& Variant) const {
  std::u16string locale, scriptName, rest;
  SplitCode(Code, u'.', locale, scriptName, rest);
  SplitCode(locale, u'-', Language, Country, Variant);
  Script = ScriptByShortName(scriptName, -1);
  if (Script < 0) Script = DefaultScript(Language, Country, Variant);
}

std::u16string TLaLocaleDatas::BuildCode(std::u16string_view Language, std::u16string_view Country,
                                         int Script, std::u16string_view Variant) const {
  std::u16string code(Language);
  if (!Country.empty() && Country.front() != u' ') {
    code += u"-" + std::u16string(Country);
    if (!Variant.empty()) code += u"-" + std::u16string(Variant);
  } else if (!Variant.empty()) {
    code += u"--" + std::u16string(Variant);
  }
  if (!code.empty() && Script != 0 && Script != CodeToScript(code))
    code += u"." + ScriptShortName(Script);
  return code;
}

int TLaLocaleDatas::CodeToScript(std::u16string_view Code) const {
  std::u16string language, country, variant;
  SplitCode(Code, u'-', language, country, variant);
  return DefaultScript(language, country, variant);
}

std::u16string TLaLocaleDatas::JoinNames(std::u16string_view First, std::u16string_view Second) {
  return Format(u"%s, %s", {First, Second});
}

std::u16string TLaLocaleDatas::FindLanguageName(std::u16string_view Language, int Script) const {
  const TLaLocaleData* row = Find(Language, {}, Script, {});
  return row && !Language.empty() ? row->LanguageName : std::u16string();
}

std::u16string TLaLocaleDatas::FindCountryName(std::u16string_view Language, int Script,
                                               std::u16string_view Country) const {
  if (Language.empty() || Country.empty()) return {};
  for (const auto& row : Items_) {
    if (SameText(row->Language, Language) && SameText(row->Country, Country) &&
        (Script == 0 || row->Script == Script) && row->Variant.empty())
      return row->CountryName;
  }
  return {};
}

TLaLocaleData* TLaLocaleDatas::Add(
    std::u16string_view Language, std::u16string_view Country, std::u16string_view Variant,
    int Script, std::u16string_view LanguageName, std::u16string_view CountryName,
    std::u16string_view Description, TLaEncodingFamily Encodings, int PrimaryLanguage,
    int SubLanguage, std::u16string_view WindowsCode, bool HasVariant, int Charset,
    std::u16string_view AltLanguageCode, uint8_t CountryIndex, uint8_t LanguageIndex,
    std::u16string_view AltCountryCode, uint8_t LocaleIndex) {
  TLaLocaleData* row = Find(Language, Country, Script, Variant);
  if (!row) row = Items_.emplace_back(std::make_unique<TLaLocaleData>()).get();
  row->Language = Language;
  row->Country = Country;
  row->Variant = Variant;
  row->Script = static_cast<uint8_t>(Script);
  row->LanguageName = LanguageName;
  row->CountryName = CountryName;
  row->Description = Description;
  row->Encodings = &EncodingNames(Encodings);
  row->PrimaryLanguage = PrimaryLanguage;
  row->SubLanguage = SubLanguage;
  row->WindowsCode = WindowsCode;
  row->IsDefault = true;
  row->HasVariant = HasVariant;
  row->Charset = Charset;
  row->AltLanguageCode = AltLanguageCode;
  row->CountryIndex = CountryIndex;
  row->LanguageIndex = LanguageIndex;
  row->AltCountryCode = AltCountryCode;
  row->LocaleIndex = LocaleIndex;
  return row;
}

void TLaLocaleDatas::Fill() {
  for (const TLocaleRow& r : kLocales) {
    TLaLocaleData* row =
        Add(r.Language, r.Country, u"", r.Script, RowName(r.LanguageNameId, r.LanguageQualifierId),
            RowName(r.CountryNameId, r.CountryQualifierId), u"", EncodingFamilyOfCharset(r.Charset),
            r.Primary, r.Sub, r.WindowsCode, false, r.Charset, u"", 0, 0, u"", 0);
    if (!r.IsDefault) row->IsDefault = false;
  }
}

TLaLocaleDatas& LocaleDatas() {
  static TLaLocaleDatas table;
  static const bool filled = (table.Fill(), true);
  (void)filled;
  return table;
}

}  // namespace vx
