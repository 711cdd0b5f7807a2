// The language manager under Wine with the real satellites, which this program carries as
// "LANGUAGEDLL" resources next to three made for the tests (TST: a bad translation, BAD: no
// module, TRN: a truncated module).
#include <windows.h>
// After <windows.h>.
#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "common/DirectoryLink.h"
#include "common/TempDirTest.h"
#include "localization/LaLocaleData.h"
#include "localization/LaResource.h"
#include "res/LaStrings.h"
#include "rtl/DateTime.h"
#include "rtl/FormatSettings.h"
#include "rtl/ResString.h"
#include "win/WinRegistry.h"
#include "win/WinResources.h"
#include "win/WinSecurity.h"
#include "win/WinString.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using ::testing::UnorderedElementsAre;

const std::set<std::u16string> kShipped = {u"DEU", u"FIN", u"FRA", u"ARA"};

std::span<const uint8_t> Carried(const std::u16string& Code) {
  return ModuleResourceBytes(GetModuleHandleW(nullptr), u"LANGUAGEDLL", Code);
}

std::string Bytes(std::span<const uint8_t> Data) {
  return std::string(reinterpret_cast<const char*>(Data.data()), Data.size());
}

class LaResourceWin : public test::TempDirTest {
 protected:
  LaResourceWin() : TempDirTest("vxlang-") {}
  void SetUp() override {
    TempDirTest::SetUp();
    Put("setup.exe", "stand-in for the setup");
    Exe = PathOf("setup.exe");
    SetResourceModuleFileName(Exe);
    ResetFormatSettings();
  }
  void TearDown() override {
    LoadLanguageFile(u"");
    ReleaseLanguageFiles();
    SetResourceModuleFileName(u"");
    SetRetranslateHook({});
    SetLayoutDirectionHook({});
    TempDirTest::TearDown();
  }
  std::u16string Satellite(const std::string& Code) const { return PathOf("setup." + Code); }

  std::u16string Exe;
};

TEST_F(LaResourceWin, ShippedSatellitesAreResourceOnlyModules) {
  const std::vector<std::u16string> carried = GetCarriedLanguages();
  for (const std::u16string& code : kShipped) {
    SCOPED_TRACE(std::string(code.begin(), code.end()));
    EXPECT_NE(std::find(carried.begin(), carried.end(), code), carried.end());
    const std::span<const uint8_t> bytes = Carried(code);
    const TModuleImageInfo image = InspectModuleImage(bytes.data(), bytes.size());
    EXPECT_TRUE(image.Valid);
    EXPECT_EQ(image.EntryPoint, 0u);
    EXPECT_FALSE(image.HasCode);
    EXPECT_EQ(image.ImportSize, 0u);
    EXPECT_EQ(image.SectionCount, 1);
    EXPECT_GT(image.ResourceSize, 0u);
  }
  const std::span<const uint8_t> truncated = Carried(u"TRN");
  EXPECT_FALSE(InspectModuleImage(truncated.data(), truncated.size()).Valid);
  const std::span<const uint8_t> bad = Carried(u"BAD");
  EXPECT_FALSE(InspectModuleImage(bad.data(), bad.size()).Valid);
}

TEST_F(LaResourceWin, ExtractionWritesBesideTheSetupAndDeletesAtExit) {
  const int written = ExtractLanguageFiles(xfSkipUnchanged | xfDeleteAtExit, u"LANGUAGEDLL");
  EXPECT_EQ(written, static_cast<int>(GetCarriedLanguages().size()));
  for (const std::u16string& code : GetCarriedLanguages()) {
    const std::string name = "setup." + std::string(code.begin(), code.end());
    EXPECT_EQ(Get(name), Bytes(Carried(code))) << name;
    EXPECT_EQ(GetFileTimeStamp(PathOf(name)), GetFileTimeStamp(Exe)) << name;
  }
  // The user's locale here is not one of the satellites': the built-in language stays.
  EXPECT_FALSE(IsLanguageFileLoaded());

  ReleaseLanguageFiles();
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::exists(Dir / "setup.exe"));
}

// A file with the setup's time stamp is kept only with the carried bytes; only what this run
// wrote is deleted at exit.
TEST_F(LaResourceWin, SkipByTimeStampOnlyWhenTheBytesMatch) {
  ASSERT_GT(ExtractLanguageFiles(xfSkipUnchanged, u"LANGUAGEDLL"), 0);
  EXPECT_EQ(ExtractLanguageFiles(xfSkipUnchanged, u"LANGUAGEDLL"), 0);

  Put("setup.DEU", Bytes(Carried(u"FRA")));  // a valid module, but not the German one
  ASSERT_TRUE(SetFileTimeStamp(Satellite("DEU"), GetFileTimeStamp(Exe)));
  EXPECT_EQ(ExtractLanguageFiles(xfSkipUnchanged | xfDeleteAtExit, u"LANGUAGEDLL"), 1);
  EXPECT_EQ(Get("setup.DEU"), Bytes(Carried(u"DEU")));

  ReleaseLanguageFiles();
  EXPECT_FALSE(fs::exists(Dir / "setup.DEU"));
  EXPECT_TRUE(fs::exists(Dir / "setup.FRA"));
  EXPECT_TRUE(fs::exists(Dir / "setup.ARA"));
}

// The satellite in use is released while its file is rewritten (loaded, nobody may write
// it) and loaded again after.
TEST_F(LaResourceWin, ExtractionReplacesTheSatelliteInUse) {
  const int carried = static_cast<int>(GetCarriedLanguages().size());
  ExtractLanguageFiles(0, u"LANGUAGEDLL");
  ASSERT_TRUE(SetNewLanguage(u"DEU", 0, u""));
  Put("setup.DEU", "planted");
  EXPECT_EQ(Get("setup.DEU"), Bytes(Carried(u"DEU")));
  EXPECT_EQ(ExtractLanguageFiles(0, u"LANGUAGEDLL"), carried);
  EXPECT_TRUE(IsLanguageFileLoaded());
  EXPECT_EQ(GetCurrentLanguage(), u"DEU");
  EXPECT_EQ(LoadResString(res::SMsgDlgError), u"Fehler");
}

TEST_F(LaResourceWin, PersonalFolderWhenTheDirectoryIsNotWritable) {
  // A directory below a file can be neither written nor made.
  Put("blocker", "x");
  const std::u16string name = u"setup-" + fs::path(Dir.filename()).u16string() + u".exe";
  SetResourceModuleFileName(PathOf("blocker") + u"\\" + name);
  const std::u16string personal = GetSpecialFolder(CSIDL_PERSONAL);
  ASSERT_FALSE(personal.empty());
  const std::u16string base = personal + u"\\Vexilon\\" + name.substr(0, name.size() - 4);

  ExtractLanguageFiles(xfDeleteAtExit, u"LANGUAGEDLL");
  EXPECT_TRUE(FileExists(base + u".DEU"));
  std::vector<TAvailableLanguage> list;
  EXPECT_GE(GetAvailableLanguages(list, u""), 4);
  EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](auto& l) { return l.Code == u"ARA"; }));
  EXPECT_TRUE(SetNewLanguage(u"DEU", 0, u""));
  EXPECT_EQ(LoadResString(res::SMsgDlgError), u"Fehler");

  LoadLanguageFile(u"");
  ReleaseLanguageFiles();
  EXPECT_FALSE(FileExists(base + u".DEU"));
  // Wine links the personal folder to the home folder: leave nothing there (the folder
  // stays when another test still uses it).
  RemoveDirectoryW(AsWide(personal + u"\\Vexilon"));
}

// The security descriptor of Path in text form, "" when it cannot be read.
std::u16string SecurityText(const std::u16string& Path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(AsWide(Path), SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
    return {};
  wchar_t* text = nullptr;
  ConvertSecurityDescriptorToStringSecurityDescriptorW(
      descriptor, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text,
      nullptr);
  LocalFree(descriptor);
  const std::u16string result = text ? FromWide(text) : u"";
  LocalFree(text);
  return result;
}

// Where anyone but the system and the administrators can write (a download folder, the
// user's own folders), the satellites go into a new folder of the setup's own, which goes
// at exit. Under Wine every folder is the user's.
TEST_F(LaResourceWin, PrivateFolderWhereOthersCanWrite) {
  ASSERT_TRUE(IsDirectoryWritableByOthers(Dir.u16string()));
  ASSERT_GT(ExtractLanguageFiles(xfDeleteAtExit | xfPrivateFolder, u"LANGUAGEDLL"), 0);
  const std::u16string base = GetSatelliteBaseName();
  EXPECT_EQ(GetResourceModuleFileName(), Exe);
  EXPECT_FALSE(FileExists(Satellite("DEU")));
  const std::u16string folder = base.substr(0, base.rfind(u'\\'));
  EXPECT_NE(folder, Dir.u16string());
  EXPECT_EQ(base.substr(folder.size()), u"\\setup.exe");
  {
    std::ifstream in(fs::path(base).replace_extension(".DEU"), std::ios::binary);
    EXPECT_EQ(Bytes(Carried(u"DEU")), std::string(std::istreambuf_iterator<char>(in), {}));
  }
  const std::u16string access = SecurityText(folder);
  EXPECT_NE(access.find(u"D:"), std::u16string::npos) << ToUtf8(access);
  for (const char16_t* other : {u";WD)", u";BU)", u";AU)"}) {
    EXPECT_EQ(access.find(other), std::u16string::npos) << ToUtf8(access);
  }
  // A second extraction reuses the folder.
  ExtractLanguageFiles(xfDeleteAtExit | xfPrivateFolder, u"LANGUAGEDLL");
  EXPECT_EQ(GetSatelliteBaseName(), base);
  std::vector<TAvailableLanguage> list;
  EXPECT_GE(GetAvailableLanguages(list, u""), 4);
  EXPECT_TRUE(SetNewLanguage(u"DEU", 0, u""));
  EXPECT_EQ(LoadResString(res::SMsgDlgError), u"Fehler");

  LoadLanguageFile(u"");
  ReleaseLanguageFiles();
  EXPECT_FALSE(fs::exists(fs::path(folder)));
  EXPECT_EQ(GetSatelliteBaseName(), Exe);
}

// Whoever may write to the temporary folder moves the private folder away and puts a link
// of the same name in its place, to a folder whose file has a satellite's name: nothing is
// written or deleted through the link. (Windows refuses the move while the folder is held.)
TEST_F(LaResourceWin, APrivateFolderReplacedByALinkIsNotWrittenOrDeletedThrough) {
  ASSERT_GT(ExtractLanguageFiles(xfDeleteAtExit | xfPrivateFolder, u"LANGUAGEDLL"), 0);
  const std::u16string base = GetSatelliteBaseName();
  const std::u16string folder = base.substr(0, base.rfind(u'\\'));
  const std::u16string moved = folder + u"-moved";
  const std::u16string victim = (Dir / "Victim").u16string();
  fs::create_directories(fs::path(victim));
  const std::u16string precious = victim + u"\\setup.DEU";
  std::ofstream(fs::path(precious), std::ios::binary) << "someone's";
  std::unique_ptr<test::TDirectoryLink> link;
  if (MoveFileW(AsWide(folder), AsWide(moved))) {
    link = std::make_unique<test::TDirectoryLink>(folder, victim);
    ASSERT_TRUE(link->Made()) << "the prefix cannot make a directory link";
    // Extracting again writes nothing through the link.
    ExtractLanguageFiles(xfDeleteAtExit | xfPrivateFolder, u"LANGUAGEDLL");
  } else {
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  LoadLanguageFile(u"");
  ReleaseLanguageFiles();
  {
    std::ifstream in(fs::path(precious), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone's");
  }
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::path(victim))) ++count;
  EXPECT_EQ(count, 1u) << "nothing added to the victim's folder";
  link.reset();
  std::error_code ignored;
  fs::remove_all(fs::path(moved), ignored);
}

TEST_F(LaResourceWin, AvailableLanguagesWithThreeAndTwoLetterFiles) {
  std::vector<TAvailableLanguage> list;
  EXPECT_EQ(GetAvailableLanguages(list, u""), 0);  // nothing extracted: only "EN" remains

  ExtractLanguageFiles(0, u"LANGUAGEDLL");
  fs::remove(Dir / "setup.FIN");  // Finnish remains only under its two-letter code
  GetAvailableLanguages(list, u"");
  std::set<std::u16string> codes;
  for (const TAvailableLanguage& l : list) codes.insert(l.Code);
  EXPECT_EQ(codes, (std::set<std::u16string>{u"DEU", u"FRA", u"ARA", u"FI"}));
  const auto first = [&](const char16_t* code) {
    return std::find_if(list.begin(), list.end(), [&](auto& l) { return l.Code == code; })->Lcid;
  };
  EXPECT_EQ(first(u"DEU"), 0x0407u);
  EXPECT_EQ(first(u"FI"), 11u);  // the primary language
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [](auto& l) { return l.Code == u"FI"; }), 1);

  // The three-letter code loads through the two-letter file.
  EXPECT_TRUE(SetNewLanguage(u"FIN", 0, u""));
  EXPECT_EQ(GetCurrentLanguage(), u"FI");
  EXPECT_EQ(LoadResString(res::SMsgDlgError), u"Virhe");
}

TEST(LaFormatSettings, SeparatorsAreTheLocalesVisibleCharacters) {
  // Some locales put a directional mark before the separator (Arabic: RLM "/"); the
  // separator is the character that prints.
  const TFormatSettings saved = FormatSettings();
  struct TCase {
    uint32_t Lcid;
    char16_t Date, Decimal;
  } const cases[] = {
      {0x0401, u'/', u'.'},  // Arabic (Saudi Arabia)
      {0x0407, u'.', u','},  // German
      {0x040c, u'/', u','},  // French
      {0x0409, u'/', u'.'},  // English (United States)
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Lcid);
    ReloadFormatSettings(c.Lcid);
    EXPECT_EQ(FormatSettings().DateSeparator, c.Date);
    EXPECT_EQ(FormatSettings().DecimalSeparator, c.Decimal);
    const std::u16string date = DateToStr(EncodeDate(2008, 6, 15));
    EXPECT_EQ(std::count(date.begin(), date.end(), c.Date), 2) << AsWide(date);
  }
  FormatSettings() = saved;
}

TEST_F(LaResourceWin, SwitchToGermanAndBack) {
  ExtractLanguageFiles(xfDeleteAtExit, u"LANGUAGEDLL");
  std::vector<bool> directions;
  int passes = 0;
  SetLayoutDirectionHook([&](bool rtl) { directions.push_back(rtl); });
  SetRetranslateHook([&] {
    ++passes;
    return true;
  });

  ASSERT_TRUE(SetNewLanguage(u"DEU", 0, u""));
  EXPECT_TRUE(IsLanguageFileLoaded());
  EXPECT_EQ(GetCurrentLanguage(), u"DEU");
  EXPECT_EQ(LoadResString(res::SMsgDlgError), u"Fehler");
  EXPECT_EQ(LoadResString(res::SLangNorwegianBokmal), u"Norwegisch, Bokmål");
  EXPECT_EQ(GetThreadLocale(), 0x0407u);
  EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
  EXPECT_EQ(FormatSettings().LongMonthNames[0], u"Januar");
  EXPECT_EQ(FormatSettings().ShortDateFormat, GetLocaleString(0x0407, LOCALE_SSHORTDATE, u""));
  EXPECT_EQ(FormatSettings().ShortDayNames[0],
            GetLocaleString(0x0407, LOCALE_SABBREVDAYNAME7, u""));
  EXPECT_EQ(directions, std::vector<bool>{false});
  EXPECT_EQ(passes, 1);

  ASSERT_TRUE(SetNewLanguage(u"ARA", 0, u""));
  EXPECT_EQ(LoadResString(res::SMsgDlgError), u"خطأ");
  EXPECT_TRUE(IsCurrentLanguageRightToLeft());
  EXPECT_EQ(GetPreviousLanguage(), u"DEU");
  EXPECT_EQ(directions, (std::vector<bool>{false, true}));

  ASSERT_TRUE(SetNewLanguage(u"", 0, u""));
  EXPECT_FALSE(IsLanguageFileLoaded());
  EXPECT_EQ(LoadResString(res::SMsgDlgError), u"Error");
  EXPECT_EQ(GetPreviousLanguage(), u"ARA");
  // The form stream here is language-neutral: the built-in language has no code.
  EXPECT_EQ(GetCurrentLanguage(), u"");
  EXPECT_FALSE(IsCurrentLanguageRightToLeft());
  EXPECT_EQ(directions, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(passes, 3);
}

TEST_F(LaResourceWin, SwitchWithoutSatelliteChangesNothing) {
  ExtractLanguageFiles(0, u"LANGUAGEDLL");
  ASSERT_TRUE(SetNewLanguage(u"DEU", 0, u""));
  int passes = 0;
  SetRetranslateHook([&] {
    ++passes;
    return true;
  });
  const LCID locale = GetThreadLocale();
  // No satellite; not a code; the built-in English; a path; lower case.
  for (const char16_t* code : {u"ITA", u"EN", u"..\\DEU", u"deu", u"DEUT", u"TRN", u"BAD"}) {
    EXPECT_FALSE(SetNewLanguage(code, lfKeepLayoutDirection, u"")) << fs::path(code).string();
    EXPECT_EQ(GetCurrentLanguage(), u"DEU");
  }
  EXPECT_EQ(GetSwitchFlags(), lfKeepLayoutDirection);  // stored also when the switch fails
  EXPECT_EQ(LoadResString(res::SMsgDlgError), u"Fehler");
  EXPECT_EQ(GetThreadLocale(), locale);
  EXPECT_EQ(passes, 0);
}

// A file planted where a satellite belongs is never loaded, even a valid module.
TEST_F(LaResourceWin, PlantedSatelliteIsNotLoaded) {
  Put("setup.DEU", Bytes(Carried(u"FRA")));
  Put("setup.ENU", Bytes(Carried(u"DEU")));
  EXPECT_FALSE(SetNewLanguage(u"DEU", 0, u""));
  EXPECT_FALSE(SetNewLanguage(u"ENU", 0, u""));
  EXPECT_FALSE(IsLanguageFileLoaded());
  EXPECT_EQ(LoadLanguageModule(Exe, u".DEU"), nullptr);
}

TEST_F(LaResourceWin, TranslationWithOtherArgumentsFallsBackToEnglish) {
  ExtractLanguageFiles(0, u"LANGUAGEDLL");
  ASSERT_TRUE(SetNewLanguage(u"TST", lfNoThreadLocale | lfNoFormatSettings, u""));
  EXPECT_EQ(LoadResString(res::SCannotCreateDirectory), u"Cannot create the directory %s");
  EXPECT_EQ(LoadResString(res::SMsgDlgError), u"Fehler (Test)");
  EXPECT_EQ(LoadResString(res::SZipEntryDamaged), u"%2:s / %1:s / %0:s");
  EXPECT_EQ(LoadResString(res::SMsgDlgWarning), u"Warning");  // missing there
}

TEST_F(LaResourceWin, DisplayNames) {
  TLaLocaleDatas& locales = LocaleDatas();
  EXPECT_EQ(GetLanguageDisplayName(u"EN"), u"English");
  EXPECT_EQ(GetLanguageDisplayName(u"DEU"), u"German (Germany) - Deutsch");
  ExtractLanguageFiles(0, u"LANGUAGEDLL");
  ASSERT_TRUE(SetNewLanguage(u"DEU", 0, u""));
  locales.Fill();
  EXPECT_EQ(GetLanguageDisplayName(u"DEU"), u"Deutsch (Deutschland)");
  EXPECT_EQ(GetLanguageDisplayName(u"FIN"), u"Finnisch (Finnland) - suomi");
  EXPECT_EQ(GetLanguageDisplayName(u"EN"), u"Englisch - English");
  SetNewLanguage(u"", 0, u"");
  locales.Fill();
  EXPECT_EQ(GetLanguageDisplayName(u"FRA"), u"French (France) - français");
}

TEST_F(LaResourceWin, LocaleHelpers) {
  EXPECT_EQ(LocaleToLanguageCode(0x0407), u"DEU");
  EXPECT_EQ(LocaleToLanguageCode(0x0007), u"DE");
  EXPECT_EQ(LocaleToLanguageCode(0), u"");
  EXPECT_EQ(LanguageCodeToLocale(u"DEU"), 0x0407u);
  EXPECT_EQ(LanguageCodeToLocale(u".deu"), 0x0407u);
  EXPECT_EQ(LanguageCodeToLocale(u"DE"), 7u);
  EXPECT_EQ(LanguageCodeToLocale(u""), 0u);
  EXPECT_EQ(LanguageCodeToLocale(u"."), 0u);
  EXPECT_EQ(LanguageCodeToLocale(u"QQQ"), 0u);
  EXPECT_EQ(LocaleToIsoCode(0x0407), u"de_DE");
  EXPECT_EQ(LocaleToIsoCode(0x0007), u"de");
  EXPECT_EQ(GetLocaleLanguageName(0x0407, true), u"Deutsch");
  EXPECT_EQ(GetLocaleLanguageName(0x0407, false), u"German");
  EXPECT_EQ(GetLocaleString(0x0407, 0xFFFF, u"default"), u"default");
}

TEST_F(LaResourceWin, FoldersAndTimeStamps) {
  EXPECT_TRUE(IsDirectoryWritable(Dir.u16string()));
  EXPECT_TRUE(IsDirectoryWritable(PathOf("new")));
  EXPECT_FALSE(fs::exists(Dir / "new"));
  Put("file", "x");
  EXPECT_FALSE(IsDirectoryWritable(PathOf("file") + u"\\below"));
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 2);

  EXPECT_FALSE(GetSpecialFolder(CSIDL_PERSONAL).empty());
  EXPECT_EQ(GetSpecialFolder(0x7F), u"");

  const TDateTime stamp = ComposeDateTime(EncodeDate(2009, 6, 30), EncodeTime(13, 14, 16, 0));
  ASSERT_TRUE(SetFileTimeStamp(PathOf("file"), stamp));
  EXPECT_DOUBLE_EQ(GetFileTimeStamp(PathOf("file")), stamp);
  EXPECT_EQ(GetFileTimeStamp(PathOf("missing")), 0);
  EXPECT_FALSE(SetFileTimeStamp(PathOf("missing"), stamp));
}

// The locale-override value names the start language; a value that is no carried code never
// becomes part of a file name.
TEST_F(LaResourceWin, StartLanguageFromTheOverrideKey) {
  ExtractLanguageFiles(0, u"LANGUAGEDLL");
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(registry.OpenKey(u"Software\\CodeGear\\Locales", true));
  for (const char16_t* value : {u"..\\..\\Windows\\x", u"ENU", u""}) {
    registry.WriteString(Exe, value);
    DetectStartLanguage();
    EXPECT_FALSE(IsLanguageFileLoaded()) << fs::path(value).string();
  }
  registry.WriteString(Exe, u"FRA");
  EXPECT_EQ(GetLanguageSetting(), u"FRA");
  DetectStartLanguage();
  EXPECT_EQ(GetCurrentLanguage(), u"FRA");
  EXPECT_EQ(LoadResString(res::SMsgDlgError), u"Erreur");

  ASSERT_TRUE(SetNewLanguage(u"ARA", lfSaveSetting | lfNoThreadLocale, u""));
  EXPECT_EQ(registry.ReadString(Exe), u"ARA");
  registry.DeleteValue(Exe);
}

// Every row's Windows code and language id against the platform's NLS.
TEST(LaLocaleDataNls, RowsAgreeWithThePlatform) {
  // Rows the platform answers otherwise, with the reason.
  const std::set<std::u16string> tolerated = {
      // No Windows code in the table; the platform has one.
      u"gd-GB",
      u"as-IN",
      // Esperanto has no Windows language id (512 is outside the primary range).
      u"eo",
      // The table's Irish id 60/1; the platform numbers Irish (Ireland) 60/2.
      u"ga-IE",
      // Ids the platform does not know (Wine lacks the Serbia and Montenegro ids).
      u"el-CY",
      u"sr-CS",
      u"sr-CS.lat",
      // The platform renamed these codes: QUZ for Quechua, QUC for K'iche', TZA for
      // Tamazight, MNN for Mongolian (Cyrillic), KDI for Kannada, TAI for Tamil.
      u"qu-BO",
      u"qu-EC",
      u"qu-PE",
      u"qut-GT",
      u"tzm-DZ",
      u"mn-MN",
      u"kn-IN",
      u"ta-IN",
      // The table gives both scripts one code; the platform has AZC and UZC.
      u"az-AZ.cyr",
      u"uz-UZ.cyr",
      // The platform numbers Inuktitut Syllabics 93/1 (IUS) and Latin 93/2.
      u"iu-CA",
  };
  const TLaLocaleDatas& t = LocaleDatas();
  std::vector<std::u16string> differences;
  for (int i = 0; i < t.Count(); ++i) {
    const TLaLocaleData& r = *t.Items(i);
    const std::u16string code = t.BuildCode(r.Language, r.Country, r.Script, r.Variant);
    const LCID lcid = MakeLangId(r.PrimaryLanguage, r.SubLanguage);
    const std::u16string platform = GetLocaleString(lcid, LOCALE_SABBREVLANGNAME, u"");
    // A tolerated row that agrees again must leave the list.
    if ((platform != r.WindowsCode) != (tolerated.count(code) != 0))
      differences.push_back(code + u": " + r.WindowsCode + u" / " + platform);
  }
  std::string report;
  for (const auto& d : differences) report += fs::path(d).string() + "\n";
  EXPECT_TRUE(differences.empty()) << report;
}

}  // namespace
}  // namespace vx
