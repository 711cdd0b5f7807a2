// The process-wide format settings: separators, currency, date and time formats, month and
// day names. The defaults are those of an English (United States) system; the language
// switch reloads them from the locale of the chosen language.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vx {

struct TFormatSettings {
  std::u16string CurrencyString;  // LOCALE_SCURRENCY; empty by default
  uint8_t CurrencyFormat = 0;     // LOCALE_ICURRENCY: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  uint8_t NegCurrFormat = 0;      // LOCALE_INEGCURR: 0 "($1)" .. 15 "(1 $)"
  char16_t ThousandSeparator = u',';
  char16_t DecimalSeparator = u'.';
  uint8_t CurrencyDecimals = 0;
  char16_t DateSeparator = u'/';
  char16_t TimeSeparator = u':';
  char16_t ListSeparator = u',';
  std::u16string ShortDateFormat = u"m/d/yy";
  std::u16string LongDateFormat = u"mmmm d, yyyy";
  std::u16string TimeAMString = u"am";
  std::u16string TimePMString = u"pm";
  std::u16string ShortTimeFormat = u"h:mm AMPM";
  std::u16string LongTimeFormat = u"h:mm:ss AMPM";
  std::array<std::u16string, 12> ShortMonthNames{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                 u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  std::array<std::u16string, 12> LongMonthNames{
      u"January", u"February", u"March",     u"April",   u"May",      u"June",
      u"July",    u"August",   u"September", u"October", u"November", u"December"};
  // Sunday first.
  std::array<std::u16string, 7> ShortDayNames{u"Sun", u"Mon", u"Tue", u"Wed",
                                              u"Thu", u"Fri", u"Sat"};
  std::array<std::u16string, 7> LongDayNames{u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                             u"Thursday", u"Friday", u"Saturday"};
  // Era names and year offsets of an era calendar (Japanese, Taiwanese, Korean); slots
  // without an era hold -1.
  std::array<std::u16string, 7> EraNames{};
  std::array<int, 7> EraYearOffsets{-1, -1, -1, -1, -1, -1, -1};
  // Two-digit years are read within this many years before now; 0 means "this century".
  int TwoDigitYearCenturyWindow = 50;
};

// The process-wide settings. Only the user-interface thread reads or changes them.
TFormatSettings& FormatSettings();

// Restores FormatSettings() to the defaults above.
void ResetFormatSettings();

}  // namespace vx
