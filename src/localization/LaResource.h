// Resource languages: the setup's satellites (resource-only modules, one per language, carried
// as "LANGUAGEDLL" resources named by their language code), written next to the setup at
// start, loaded as data files on a switch and deleted at exit; the language in use and its
// writing direction; the language list of the first page; and the thread locale, format
// settings and layout direction kept in step with the language.
//
// A satellite is outside input to an elevated program, so only codes of the form [A-Z]{2,3}
// that the executable itself carries are ever used in a file name, and a satellite file is
// loaded only when its bytes are the carried ones. Texts a satellite translates with other
// format placeholders than the English text are not used.
//
// The portable helpers (language ids, right-to-left test, code checks, date pictures) exist in
// every build; the rest is Windows only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "localization/LaUtils.h"
#include "rtl/Classes.h"

namespace vx {

// ---------------------------------------------------------------------------------------
// Portable helpers

constexpr uint16_t PrimaryLangId(uint16_t Id) {
  return Id & 0x3FF;
}
constexpr uint16_t SubLangId(uint16_t Id) {
  return (Id >> 10) & 0x3F;
}

// True for codes starting with "ar", "he" or "fa" (any case).
bool IsRightToLeftLanguage(std::u16string_view Code);
// Two or three upper-case ASCII letters: the only codes that name a satellite.
bool IsSatelliteCode(std::u16string_view Code);
// FileName with its extension replaced by "." and Code.
std::u16string SatelliteFileName(std::u16string_view FileName, std::u16string_view Code);

// The date picture for a locale with the given calendar type (LOCALE_ICALENDARTYPE) on a
// system whose primary language is SystemPrimaryLanguage: unchanged for Gregorian calendars
// (without "g" on Chinese, Japanese and Korean systems); era-based calendars (3 to 5) get
// "ggg" eras and "e" years.
std::u16string TranslateDatePicture(std::u16string_view Picture, int CalendarType,
                                    uint16_t SystemPrimaryLanguage);

// What the loader checks in a module image before it maps it as data: every header, the
// section table and the resource directory lie inside the bytes (a truncated file fails).
struct TModuleImageInfo {
  bool Valid = false;
  bool Is64 = false;
  uint32_t EntryPoint = 0;
  bool HasCode = false;  // a section holds or may run code
  uint32_t ImportSize = 0;
  uint32_t ResourceSize = 0;
  int SectionCount = 0;
};
TModuleImageInfo InspectModuleImage(const uint8_t* Data, size_t Size);

// Switch flags of SetNewLanguage.
enum : uint8_t {
  lfNoThreadLocale = 1,
  lfNoFormatSettings = 2,
  lfKeepLayoutDirection = 4,
  lfSaveSetting = 8,
  lfMirrorLayouts = 16,  // read by the re-translation pass
};
// Extraction flags of ExtractLanguageFiles.
enum : uint8_t {
  xfSkipUnchanged = 1,  // keep a satellite already on disk with the carried bytes
  xfDeleteAtExit = 2,   // record every written file for ReleaseLanguageFiles
  // Beside the executable only where no one but the system and the administrators can
  // write; otherwise into a new private temporary folder, which ReleaseLanguageFiles
  // removes and where the satellites are looked for from then on.
  xfPrivateFolder = 4,
};

// One entry of the language list: the code ("EN" for the built-in language) and the name
// the list shows.
class TLanguageListItem : public TObject {
 public:
  TLanguageListItem(std::u16string Code, std::u16string Name)
      : Code(std::move(Code)), Name(std::move(Name)) {}
  std::u16string ClassName() const override { return u"TLanguageListItem"; }

  std::u16string Code;
  std::u16string Name;
};

// A language found by GetAvailableLanguages with the locale id it stands for (the primary
// language id for a two-letter code).
struct TAvailableLanguage {
  std::u16string Code;
  uint32_t Lcid = 0;
};

// The two steps of a switch that belong to the form library: the re-translation pass over
// every open form, and the application's layout direction (true: right to left). Each setter
// returns the previous hook; an empty hook does nothing.
// The re-translation answers false when the new language's forms cannot be applied (a
// broken form stream): the switch then goes back and reports failure.
using TRetranslateHook = std::function<bool()>;
using TLayoutDirectionHook = std::function<void(bool RightToLeft)>;
TRetranslateHook SetRetranslateHook(TRetranslateHook Hook);
TLayoutDirectionHook SetLayoutDirectionHook(TLayoutDirectionHook Hook);

#ifdef _WIN32
// ---------------------------------------------------------------------------------------
// Windows: NLS, folders, satellites and the switch

std::u16string GetLocaleString(uint32_t Lcid, uint32_t Item, std::u16string_view Default);
// The locale's three-letter abbreviation; two letters for a neutral id; "" for 0.
std::u16string LocaleToLanguageCode(uint32_t Lcid);
// The first installed locale with that abbreviation, else the primary language of the first
// one whose abbreviation without its last letter matches; 0 for none. A leading "." is
// ignored.
uint32_t LanguageCodeToLocale(std::u16string_view Code);
std::u16string LocaleToIsoCode(uint32_t Lcid);
std::u16string GetLocaleLanguageName(uint32_t Lcid, bool Native);
std::u16string GetExeFileName();
// Through shfolder.dll, loaded from the system directory; "" on failure.
std::u16string GetSpecialFolder(int Csidl);
bool IsDirectoryWritable(std::u16string_view Directory);
// Last-write time (0 when missing) and setting it.
TDateTime GetFileTimeStamp(std::u16string_view FileName);
bool SetFileTimeStamp(std::u16string_view FileName, TDateTime Value);

// The file the satellites are named after: the executable unless set (for a copy of it, or
// a test that keeps its satellites in a private folder). Resources still come from the
// executable's own module.
std::u16string GetResourceModuleFileName();
void SetResourceModuleFileName(std::u16string FileName);

// The base name the satellites are looked for by: the private folder's copy of it once
// ExtractLanguageFiles made that folder, otherwise the resource module's file name.
std::u16string GetSatelliteBaseName();

// The language codes the executable carries as "LANGUAGEDLL" resources.
std::vector<std::u16string> GetCarriedLanguages();

// Writes the carried satellites (an empty type means "VEXILON") and switches to the user's
// default locale when a satellite exists for it. A satellite that cannot be written is
// skipped. Returns the number of files written.
int ExtractLanguageFiles(uint8_t Flags, std::u16string_view ResourceType);
// The codes with a satellite file (beside FileName, else in the personal-folder fallback).
int GetAvailableLanguages(std::vector<TAvailableLanguage>& List, std::u16string_view FileName);
// An empty code returns to the built-in resources. False when no satellite could be loaded;
// then only the stored switch flags change.
bool SetNewLanguage(std::u16string_view Code, uint8_t Flags, std::u16string_view FallbackCode);
// The satellite's handle (the instance handle for ""), or nullptr.
void* LoadLanguageFile(std::u16string_view Code);
void* LoadLanguageModule(std::u16string_view FileName, std::u16string_view Extension);
void ReloadFormatSettings(uint32_t Lcid);
std::u16string TranslateDateFormat(uint32_t Lcid, std::u16string_view Picture);
// The start language: the locale-override registry value, else the thread locale's code.
void DetectStartLanguage();
std::u16string GetLanguageSetting();
void SaveLanguageSetting();
uint16_t GetFormResourceLanguage();
std::u16string GetCurrentLanguage();
std::u16string GetPreviousLanguage();
bool IsCurrentLanguageRightToLeft();
bool IsPreviousLanguageRightToLeft();
bool IsLanguageFileLoaded();
// The module resource lookups use: the satellite while one is loaded.
void* GetResourceModule();
uint8_t GetSwitchFlags();
// The layout direction the last re-translation pass applied.
bool GetDirectionMemory();
void SetDirectionMemory(bool RightToLeft);
std::u16string GetLanguageDisplayName(std::u16string_view Code);
// Unloads the satellite and deletes the files recorded by ExtractLanguageFiles (and the
// private folder it made).
void ReleaseLanguageFiles();
// The satellites a program writes at start, for as long as this lives: ExtractLanguageFiles
// with Flags (deleted at exit always) on creation, ReleaseLanguageFiles however the program
// ends.
class TLanguageFilesScope {
 public:
  TLanguageFilesScope(uint8_t Flags, std::u16string_view ResourceType) {
    ExtractLanguageFiles(Flags | xfDeleteAtExit, ResourceType);
  }
  ~TLanguageFilesScope() { ReleaseLanguageFiles(); }
  TLanguageFilesScope(const TLanguageFilesScope&) = delete;
  TLanguageFilesScope& operator=(const TLanguageFilesScope&) = delete;
};
#endif

}  // namespace vx
