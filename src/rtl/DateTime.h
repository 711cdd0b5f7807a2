// Date and time values as the platform keeps them: a double counting days since 1899-12-30,
// the fractional part being the time of day. Before 1899-12-30 the value is negative and the
// absolute value of the fractional part is the time (-1.25 is 1899-12-29 06:00).
// Supported dates are 0001-01-01 to 9999-12-31.
#pragma once

#include <string>
#include <string_view>

#include "rtl/FormatSettings.h"

namespace vx {

using TDateTime = double;

// Raise EConvertError "Invalid argument to date encode" / "Invalid argument to time encode"
// for an impossible date or time (hour 0..23, minute and second 0..59, msec 0..999).
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
// Joins a date and a time of day, following the sign rule above.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// The time is rounded to the millisecond; a value within half a millisecond of the next
// midnight is that midnight (next day). A value outside the supported range (or NaN) gives
// all parts 0.
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
// 1 = Sunday .. 7 = Saturday; 0 for a value outside the supported range.
int DayOfWeek(TDateTime dt);
bool IsLeapYear(int year);

// Local time of this machine.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Specifiers (case-insensitive): c, d dd ddd dddd ddddd (short date) dddddd (long date),
// m mm mmm mmmm (m or mm right after h or hh is the minute), yy yyyy, h hh, n nn, s ss, z zzz,
// t (short time) tt (long time), am/pm a/p ampm (any of them makes h a 12-hour clock),
// / and : (the settings' separators), '...' and "..." (literal text). Other characters are
// copied. An empty format is "c". Inside an expanded format (the short date format of "c"...)
// the expanding specifiers c, ddddd, dddddd, t and tt give nothing, so formats cannot recurse.
// Raises EConvertError "'<value>' is not a valid date and time" for a value outside the
// supported range.
std::u16string FormatDateTime(std::u16string_view format, TDateTime dt);
std::u16string FormatDateTime(std::u16string_view format, TDateTime dt,
                              const TFormatSettings& settings);
// Short date, a space and the long time; the time is left out at exactly midnight.
std::u16string DateTimeToStr(TDateTime dt);
std::u16string DateTimeToStr(TDateTime dt, const TFormatSettings& settings);
// Short date.
std::u16string DateToStr(TDateTime dt);
std::u16string DateToStr(TDateTime dt, const TFormatSettings& settings);
// Long time.
std::u16string TimeToStr(TDateTime dt);
std::u16string TimeToStr(TDateTime dt, const TFormatSettings& settings);

}  // namespace vx
