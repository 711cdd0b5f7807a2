#include "rtl/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "rtl/Exception.h"
#include "rtl/Format.h"

namespace vx {

namespace {

constexpr int64_t kMSecsPerDay = 24 * 60 * 60 * 1000;
// Days from 0001-01-01 to 1899-12-30, the zero of TDateTime.
constexpr int64_t kDateDelta = 693593;
constexpr int64_t kMinDay = -kDateDelta;  // 0001-01-01
constexpr int64_t kMaxDay = 2958465;      // 9999-12-31
constexpr int kDaysPer400Years = 146097;
constexpr int kDaysPer100Years = 36524;
constexpr int kDaysPer4Years = 1461;

constexpr int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                   {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Whole days and milliseconds of the day, the time rounded to the millisecond.
struct TStamp {
  int64_t Day;
  int64_t MSec;
};

bool ToStamp(TDateTime dt, TStamp& stamp) {
  if (!std::isfinite(dt)) return false;
  double whole = 0;
  const double fraction = std::modf(dt, &whole);
  if (whole < double(kMinDay) || whole > double(kMaxDay)) return false;
  stamp.Day = static_cast<int64_t>(whole);
  stamp.MSec = std::llround(std::fabs(fraction) * double(kMSecsPerDay));
  // 24:00 of one day is 00:00 of the next, whatever the sign of the value.
  if (stamp.MSec >= kMSecsPerDay) {
    stamp.MSec -= kMSecsPerDay;
    ++stamp.Day;
  }
  return stamp.Day <= kMaxDay;
}

void CivilFromDay(int64_t day, int& year, int& month, int& dayOfMonth) {
  int64_t n = day + kDateDelta;  // 0 = 0001-01-01
  const int64_t cycles400 = n / kDaysPer400Years;
  n %= kDaysPer400Years;
  int64_t cycles100 = n / kDaysPer100Years;
  if (cycles100 == 4) cycles100 = 3;  // the last day of a 400-year cycle
  n -= cycles100 * kDaysPer100Years;
  const int64_t cycles4 = n / kDaysPer4Years;
  n %= kDaysPer4Years;
  int64_t years = n / 365;
  if (years == 4) years = 3;  // the last day of a leap year
  n -= years * 365;
  year = static_cast<int>(cycles400 * 400 + cycles100 * 100 + cycles4 * 4 + years + 1);
  const int* lengths = kMonthDays[IsLeapYear(year) ? 1 : 0];
  month = 1;
  while (n >= lengths[month - 1]) n -= lengths[month++ - 1];
  dayOfMonth = static_cast<int>(n) + 1;
}

// Decodes every part at once so that date and time agree when the time rounds up to midnight.
struct TDateParts {
  int Year, Month, Day, Hour, Min, Sec, MSec, DayOfWeek;
};

bool Decode(TDateTime dt, TDateParts& p) {
  TStamp stamp;
  if (!ToStamp(dt, stamp)) {
    p = TDateParts{};
    return false;
  }
  CivilFromDay(stamp.Day, p.Year, p.Month, p.Day);
  const int64_t ms = stamp.MSec;
  p.Hour = static_cast<int>(ms / 3600000);
  p.Min = static_cast<int>(ms / 60000 % 60);
  p.Sec = static_cast<int>(ms / 1000 % 60);
  p.MSec = static_cast<int>(ms % 1000);
  // 1899-12-30 was a Saturday.
  p.DayOfWeek = static_cast<int>(((stamp.Day + 6) % 7 + 7) % 7) + 1;
  return true;
}

char16_t AsciiUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

bool StartsWithNoCase(std::u16string_view s, size_t pos, std::u16string_view word) {
  if (s.size() - pos < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (AsciiUpper(s[pos + i]) != word[i]) return false;
  }
  return true;
}

// Any am/pm specifier outside quoted text makes h a 12-hour clock.
bool HasAmPm(std::u16string_view format) {
  for (size_t i = 0; i < format.size(); ++i) {
    const char16_t c = format[i];
    if (c == u'\'' || c == u'"') {
      const size_t end = format.find(c, i + 1);
      if (end == std::u16string_view::npos) return false;
      i = end;
    } else if (StartsWithNoCase(format, i, u"AM/PM") || StartsWithNoCase(format, i, u"A/P") ||
               StartsWithNoCase(format, i, u"AMPM")) {
      return true;
    }
  }
  return false;
}

class TDateTimeWriter {
 public:
  TDateTimeWriter(const TDateParts& parts, const TFormatSettings& settings, std::u16string& out)
      : P(parts), Settings(settings), Out(out) {}

  // Specifiers that expand a format (c, ddddd, dddddd, t, tt) are ignored inside an
  // expanded format, so a "c" in the short date format cannot recurse.
  void Append(std::u16string_view format, bool nested) {
    const size_t n = format.size();
    int twelveHour = -1;  // not looked up yet
    char16_t lastToken = 0;
    size_t i = 0;
    while (i < n) {
      const char16_t c = format[i];
      char16_t token = AsciiUpper(c);
      if (token >= u'A' && token <= u'Z') {
        if (token == u'M' && lastToken == u'H') token = u'N';
        lastToken = token;
      }
      // Repeats of the same character (case-sensitive, as the platform counts them).
      size_t count = 1;
      while (i + count < n && format[i + count] == c) ++count;
      switch (token) {
        case u'Y':
          if (count <= 2) {
            Number(P.Year % 100, 2);
          } else {
            Number(P.Year, 4);
          }
          i += count;
          break;
        case u'M':
          if (count == 1) {
            Number(P.Month, 1);
          } else if (count == 2) {
            Number(P.Month, 2);
          } else if (count == 3) {
            Out += Settings.ShortMonthNames[P.Month - 1];
          } else {
            Out += Settings.LongMonthNames[P.Month - 1];
          }
          i += count;
          break;
        case u'D':
          if (count <= 2) {
            Number(P.Day, static_cast<int>(count));
          } else if (count == 3) {
            Out += Settings.ShortDayNames[P.DayOfWeek - 1];
          } else if (count == 4) {
            Out += Settings.LongDayNames[P.DayOfWeek - 1];
          } else if (!nested) {
            Append(count == 5 ? Settings.ShortDateFormat : Settings.LongDateFormat, true);
          }
          i += count;
          break;
        case u'H': {
          if (twelveHour < 0) twelveHour = HasAmPm(format) ? 1 : 0;
          int hour = P.Hour;
          if (twelveHour) {
            hour %= 12;
            if (hour == 0) hour = 12;
          }
          Number(hour, count == 1 ? 1 : 2);
          i += count;
          break;
        }
        case u'N':
          Number(P.Min, count == 1 ? 1 : 2);
          i += count;
          break;
        case u'S':
          Number(P.Sec, count == 1 ? 1 : 2);
          i += count;
          break;
        case u'Z':
          Number(P.MSec, count < 3 ? 1 : 3);
          i += count;
          break;
        case u'T':
          if (!nested)
            Append(count == 1 ? Settings.ShortTimeFormat : Settings.LongTimeFormat, true);
          i += count;
          break;
        case u'C':
          if (!nested) {
            Append(Settings.ShortDateFormat, true);
            if (P.Hour != 0 || P.Min != 0 || P.Sec != 0 || P.MSec != 0) {
              Out += u' ';
              Append(Settings.LongTimeFormat, true);
            }
          }
          ++i;
          break;
        case u'A':
          // "am/pm" and "a/p" copy the matching half in the format's own letter case.
          if (StartsWithNoCase(format, i, u"AM/PM")) {
            Out += format.substr(P.Hour >= 12 ? i + 3 : i, 2);
            i += 5;
          } else if (StartsWithNoCase(format, i, u"A/P")) {
            Out += format[P.Hour >= 12 ? i + 2 : i];
            i += 3;
          } else if (StartsWithNoCase(format, i, u"AMPM")) {
            Out += P.Hour >= 12 ? Settings.TimePMString : Settings.TimeAMString;
            i += 4;
          } else {
            Out += c;
            ++i;
          }
          break;
        case u'/':
          Out += Settings.DateSeparator;
          ++i;
          break;
        case u':':
          Out += Settings.TimeSeparator;
          ++i;
          break;
        case u'\'':
        case u'"': {
          // Up to the matching quote, or to the end when there is none.
          size_t end = format.find(c, i + 1);
          if (end == std::u16string_view::npos) end = n;
          Out += format.substr(i + 1, end - i - 1);
          i = end < n ? end + 1 : n;
          break;
        }
        default:
          Out += c;
          ++i;
          break;
      }
    }
  }

 private:
  void Number(int value, int minDigits) {
    char16_t buf[12];
    int n = 0;
    unsigned v = static_cast<unsigned>(value);
    do {
      buf[n++] = static_cast<char16_t>(u'0' + v % 10);
      v /= 10;
    } while (v != 0);
    for (int k = n; k < minDigits; ++k) Out += u'0';
    while (n > 0) Out += buf[--n];
  }

  const TDateParts& P;
  const TFormatSettings& Settings;
  std::u16string& Out;
};

}  // namespace

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const int* lengths = kMonthDays[IsLeapYear(year) ? 1 : 0];
  if (day > lengths[month - 1]) return false;
  int64_t days = day - 1;
  for (int m = 1; m < month; ++m) days += lengths[m - 1];
  const int64_t y = year - 1;
  days += y * 365 + y / 4 - y / 100 + y / 400;
  date = static_cast<TDateTime>(days - kDateDelta);
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
      msec > 999) {
    return false;
  }
  const int64_t ms = ((int64_t(hour) * 60 + min) * 60 + sec) * 1000 + msec;
  time = static_cast<TDateTime>(ms) / static_cast<TDateTime>(kMSecsPerDay);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date)) {
    throw EConvertError(u"Invalid argument to date encode");
  }
  return date;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime time = 0;
  if (!TryEncodeTime(hour, min, sec, msec, time)) {
    throw EConvertError(u"Invalid argument to time encode");
  }
  return time;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  return date < 0 ? date - time : date + time;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  TDateParts p;
  Decode(dt, p);
  year = p.Year;
  month = p.Month;
  day = p.Day;
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
  TDateParts p;
  Decode(dt, p);
  hour = p.Hour;
  min = p.Min;
  sec = p.Sec;
  msec = p.MSec;
}

int DayOfWeek(TDateTime dt) {
  TDateParts p;
  Decode(dt, p);
  return p.DayOfWeek;
}

TDateTime Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto seconds = floor<std::chrono::seconds>(now);
  const int ms = static_cast<int>(duration_cast<milliseconds>(now - seconds).count());
  const std::time_t t = system_clock::to_time_t(seconds);
  std::tm tm{};
#ifdef _WIN32
  const bool ok = localtime_s(&tm, &t) == 0;
#else
  const bool ok = localtime_r(&t, &tm) != nullptr;
#endif
  if (!ok) throw Exception(u"Cannot read the local time");
  // A leap second shows as :59.
  return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
         EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, ms);
}

TDateTime Date() {
  return std::floor(Now());
}

TDateTime Time() {
  const TDateTime now = Now();
  return now - std::floor(now);
}

std::u16string FormatDateTime(std::u16string_view format, TDateTime dt) {
  return FormatDateTime(format, dt, FormatSettings());
}

std::u16string FormatDateTime(std::u16string_view format, TDateTime dt,
                              const TFormatSettings& settings) {
  TDateParts parts;
  if (!Decode(dt, parts)) {
    std::u16string message = u"'";
    message += FloatToStr(dt, settings);
    message += u"' is not a valid date and time";
    throw EConvertError(std::move(message));
  }
  std::u16string out;
  out.reserve(format.size() + 16);
  TDateTimeWriter(parts, settings, out).Append(format.empty() ? u"c" : format, false);
  return out;
}

std::u16string DateTimeToStr(TDateTime dt) {
  return FormatDateTime(u"c", dt);
}
std::u16string DateTimeToStr(TDateTime dt, const TFormatSettings& settings) {
  return FormatDateTime(u"c", dt, settings);
}
std::u16string DateToStr(TDateTime dt) {
  return FormatDateTime(u"ddddd", dt);
}
std::u16string DateToStr(TDateTime dt, const TFormatSettings& settings) {
  return FormatDateTime(u"ddddd", dt, settings);
}
std::u16string TimeToStr(TDateTime dt) {
  return FormatDateTime(u"tt", dt);
}
std::u16string TimeToStr(TDateTime dt, const TFormatSettings& settings) {
  return FormatDateTime(u"tt", dt, settings);
}

}  // namespace vx
