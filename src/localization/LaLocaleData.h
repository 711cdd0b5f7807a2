// The locale table: 213 built-in locales that convert between Windows three-letter language
// codes ("DEU"), locale codes ("de-DE", "sr-RS.lat", "zh.tra") and Windows language ids, and
// name each locale in the language in use. The names come from the string table, so a
// satellite translates them; Fill again after a language switch refreshes them in place.
//
// Locale code: language ["-" country ["-" variant]] ["." script short name]; a variant
// without a country is written "language--variant"; the script part is written only when it
// differs from the default script of the rest of the code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/Classes.h"

namespace vx {

// Names of one character-set family's encodings; empty where the family has none.
struct TLaEncodingNames {
  const char16_t* Windows;
  const char16_t* Iso;
  const char16_t* Macintosh;
  const char16_t* Dos;
  const char16_t* Ebcdic;
  const char16_t* Other;
};

enum TLaEncodingFamily : uint8_t {
  efNone,
  efArabic,
  efBaltic,
  efSimplifiedChinese,
  efTraditionalChinese,
  efCyrillic,
  efCentralEuropean,
  efGreek,
  efHebrew,
  efIcelandic,
  efJapanese,
  efKorean,
  efThai,
  efTurkish,
  efUkrainian,
  efVietnamese,
  efWestern,
};
inline constexpr int kEncodingFamilyCount = 17;

const TLaEncodingNames& EncodingNames(TLaEncodingFamily Family);
// The family of a Windows GDI character set (0 western ... -1 none); unknown sets give none.
TLaEncodingFamily EncodingFamilyOfCharset(int Charset);

class TLaLocaleData : public TObject {
 public:
  std::u16string ClassName() const override { return u"TLaLocaleData"; }

  std::u16string Language;
  std::u16string Country;
  std::u16string Variant;
  uint8_t Script = 0;
  std::u16string LanguageName;
  std::u16string CountryName;
  std::u16string Description;  // empty in every built-in row
  const TLaEncodingNames* Encodings = nullptr;
  int PrimaryLanguage = 0;
  int SubLanguage = 0;
  std::u16string WindowsCode;
  bool IsDefault = true;
  bool HasVariant = false;
  int Charset = 0;
  // Identifiers in other numbering schemes; kept with the row, never read by the setup.
  std::u16string AltLanguageCode;
  uint8_t CountryIndex = 0;
  uint8_t LanguageIndex = 0;
  std::u16string AltCountryCode;
  uint8_t LocaleIndex = 0;
};

class TLaLocaleDatas : public TObject {
 public:
  static constexpr int kBuiltinCount = 213;

  // Empty; the keyboard layout of the creating thread is taken now.
  TLaLocaleDatas();
  ~TLaLocaleDatas() override;
  std::u16string ClassName() const override { return u"TLaLocaleDatas"; }

  uintptr_t KeyboardLayout() const { return KeyboardLayout_; }
  int Count() const { return static_cast<int>(Items_.size()); }
  // ERangeError outside 0..Count-1.
  TLaLocaleData* Items(int Index) const;

  // The first row matching every given argument (ignoring case); an empty text or script 0
  // matches anything.
  TLaLocaleData* Find(std::u16string_view Language, std::u16string_view Country, int Script,
                      std::u16string_view Variant) const;
  int DefaultScript(std::u16string_view Language, std::u16string_view Country,
                    std::u16string_view Variant) const;
  // "" for "" and for codes no row answers.
  std::u16string WindowsCodeToCode(std::u16string_view WindowsCode) const;
  std::u16string CodeToName(std::u16string_view Code, std::u16string_view DefaultName = {}) const;
  // 0 when the language is not in the table (compared case-sensitively).
  uint16_t CodeToLangId(std::u16string_view Code) const;
  void ParseCode(std::u16string_view Code, std::u16string& Language, int& Script,
                 std::u16string& Country, std::u16string& Variant) const;
  // A script outside 0..29 raises "GetScriptData not implemented".
  std::u16string BuildCode(std::u16string_view Language, std::u16string_view Country, int Script,
                           std::u16string_view Variant) const;
  // Code has no script part.
  int CodeToScript(std::u16string_view Code) const;
  static std::u16string JoinNames(std::u16string_view First, std::u16string_view Second);
  std::u16string FindLanguageName(std::u16string_view Language, int Script) const;
  // From a row with an empty variant.
  std::u16string FindCountryName(std::u16string_view Language, int Script,
                                 std::u16string_view Country) const;

  // Overwrites the row with the same language, country, script and variant (an empty
  // country or variant matches any), else appends one. IsDefault becomes true.
  TLaLocaleData* Add(std::u16string_view Language, std::u16string_view Country,
                     std::u16string_view Variant, int Script, std::u16string_view LanguageName,
                     std::u16string_view CountryName, std::u16string_view Description,
                     TLaEncodingFamily Encodings, int PrimaryLanguage, int SubLanguage,
                     std::u16string_view WindowsCode, bool HasVariant, int Charset,
                     std::u16string_view AltLanguageCode, uint8_t CountryIndex,
                     uint8_t LanguageIndex, std::u16string_view AltCountryCode,
                     uint8_t LocaleIndex);
  // Adds the built-in rows in table order; again later, it keeps every row and refreshes
  // the names from the string table in use.
  void Fill();

 private:
  uintptr_t KeyboardLayout_ = 0;
  std::vector<std::unique_ptr<TLaLocaleData>> Items_;
};

// The process-wide table, created and filled on first use.
TLaLocaleDatas& LocaleDatas();

}  // namespace vx
