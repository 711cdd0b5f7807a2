#include "rtl/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "rtl/Exception.h"
#include "rtl/FormatSettings.h"
#include "rtl/SysUtils.h"

namespace vx {
namespace {

constexpr double kMSecsPerDay = 86400000.0;
// A fifth of a millisecond before midnight.
constexpr double kAlmostMidnight = (kMSecsPerDay - 0.2) / kMSecsPerDay;

// Restores the process-wide settings that a test changes.
class DateTimeSettingsTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetFormatSettings(); }
};

// 2024-03-05 14:07:09.045, a Tuesday.
TDateTime SampleDateTime() {
  return ComposeDateTime(EncodeDate(2024, 3, 5), EncodeTime(14, 7, 9, 45));
}

template <typename F>
std::string ConvertErrorMessage(F&& f) {
  try {
    f();
  } catch (const EConvertError& e) {
    return e.what();
  }
  return "(no EConvertError)";
}

TEST(DateTimeTest, EncodeDateCountsDaysFrom18991230) {
  const struct {
    int Year, Month, Day;
    double Serial;
    int DayOfWeek;
  } cases[] = {
      {1899, 12, 30, 0, 7},      {1899, 12, 29, -1, 6},   {1900, 1, 1, 2, 2},
      {1900, 2, 28, 60, 4},      {1900, 3, 1, 61, 5},     {2000, 1, 1, 36526, 7},
      {2000, 2, 29, 36585, 3},   {2024, 2, 29, 45351, 5}, {2024, 3, 5, 45356, 3},
      {1600, 2, 29, -109512, 3}, {1, 1, 1, -693593, 2},   {9999, 12, 31, 2958465, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDate(c.Year, c.Month, c.Day), c.Serial) << c.Year << "-" << c.Month;
    int y = 0, m = 0, d = 0;
    DecodeDate(c.Serial, y, m, d);
    EXPECT_EQ(y, c.Year);
    EXPECT_EQ(m, c.Month);
    EXPECT_EQ(d, c.Day);
    EXPECT_EQ(DayOfWeek(c.Serial), c.DayOfWeek) << c.Serial;
  }
}

// Walks every supported day, checking it against a calendar advanced one day at a time.
TEST(DateTimeTest, EveryDayRoundTrips) {
  int year = 1, month = 1, day = 1, weekDay = 2;  // 0001-01-01 was a Monday
  const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int serial = -693593; serial <= 2958465; ++serial) {
    int y = 0, m = 0, d = 0;
    DecodeDate(serial, y, m, d);
    if (y != year || m != month || d != day || DayOfWeek(serial) != weekDay ||
        EncodeDate(year, month, day) != serial) {
      FAIL() << "serial " << serial << " decoded as " << y << "-" << m << "-" << d << ", expected "
             << year << "-" << month << "-" << day;
    }
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    const int length = month == 2 && leap ? 29 : monthDays[month - 1];
    weekDay = weekDay % 7 + 1;
    if (++day > length) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  EXPECT_EQ(year, 10000);
}

TEST(DateTimeTest, IsLeapYear) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_TRUE(IsLeapYear(1600));
  EXPECT_TRUE(IsLeapYear(4));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2100));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_FALSE(IsLeapYear(1));
}

TEST(DateTimeTest, InvalidDatesAndTimesAreRefused) {
  const int dates[][3] = {{1900, 2, 29}, {2023, 2, 29}, {2100, 2, 29}, {2024, 2, 30},
                          {2024, 4, 31}, {2024, 1, 0},  {2024, 0, 1},  {2024, 13, 1},
                          {0, 1, 1},     {10000, 1, 1}, {-1, 1, 1},    {2024, 1, 32}};
  for (const auto& d : dates) {
    TDateTime dt = 123;
    EXPECT_FALSE(TryEncodeDate(d[0], d[1], d[2], dt)) << d[0] << "-" << d[1] << "-" << d[2];
    EXPECT_EQ(dt, 123);
    EXPECT_EQ(ConvertErrorMessage([&] { EncodeDate(d[0], d[1], d[2]); }),
              "Invalid argument to date encode");
  }
  const int times[][4] = {{24, 0, 0, 0}, {-1, 0, 0, 0}, {0, 60, 0, 0},   {0, -1, 0, 0},
                          {0, 0, 60, 0}, {0, 0, -1, 0}, {0, 0, 0, 1000}, {0, 0, 0, -1}};
  for (const auto& t : times) {
    TDateTime dt = 123;
    EXPECT_FALSE(TryEncodeTime(t[0], t[1], t[2], t[3], dt)) << t[0] << ":" << t[1] << ":" << t[2];
    EXPECT_EQ(dt, 123);
    EXPECT_EQ(ConvertErrorMessage([&] { EncodeTime(t[0], t[1], t[2], t[3]); }),
              "Invalid argument to time encode");
  }
}

TEST(DateTimeTest, EncodeTimeIsTheFractionOfADay) {
  EXPECT_EQ(EncodeTime(0, 0, 0, 0), 0.0);
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_DOUBLE_EQ(EncodeTime(0, 0, 0, 1), 1 / kMSecsPerDay);
}

// Dates with times on both sides of 1899-12-30 and across leap days, through
// ComposeDateTime and back.
TEST(DateTimeTest, DateTimesRoundTrip) {
  const struct {
    int Year, Month, Day, Hour, Min, Sec, MSec;
    double Serial;  // 0 when not checked
  } cases[] = {
      {1899, 12, 30, 0, 0, 0, 0, 0.0},    {1899, 12, 30, 18, 0, 0, 0, 0.75},
      {1899, 12, 29, 6, 0, 0, 0, -1.25},  {1899, 12, 28, 12, 0, 0, 0, -2.5},
      {1600, 2, 29, 23, 59, 59, 999, 0},  {1, 1, 1, 0, 0, 0, 1, 0},
      {2000, 2, 29, 12, 34, 56, 789, 0},  {2024, 2, 29, 0, 0, 0, 1, 0},
      {9999, 12, 31, 23, 59, 59, 999, 0}, {1900, 2, 28, 1, 2, 3, 4, 0},
  };
  for (const auto& c : cases) {
    const TDateTime dt = ComposeDateTime(EncodeDate(c.Year, c.Month, c.Day),
                                         EncodeTime(c.Hour, c.Min, c.Sec, c.MSec));
    if (c.Serial != 0) {
      EXPECT_EQ(dt, c.Serial);
    }
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDate(dt, y, mo, d);
    DecodeTime(dt, h, mi, s, ms);
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}),
              (std::vector<int>{c.Year, c.Month, c.Day, c.Hour, c.Min, c.Sec, c.MSec}))
        << dt;
  }
}

TEST(DateTimeTest, NegativeValuesTakeTheFractionAsTime) {
  // -0.5 is 1899-12-30 12:00 like +0.5: the whole part is the day, the fraction's absolute
  // value the time.
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDate(-0.5, y, mo, d);
  DecodeTime(-0.5, h, mi, s, ms);
  EXPECT_EQ((std::vector<int>{y, mo, d, h, mi}), (std::vector<int>{1899, 12, 30, 12, 0}));
  EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn", -1.25), u"1899-12-29 06:00");
  EXPECT_EQ(DayOfWeek(-1.25), 6);
}

TEST(DateTimeTest, TimeRoundsToTheMillisecondAndCarriesIntoTheDay) {
  const struct {
    TDateTime Value;
    const char16_t* Expected;
  } cases[] = {
      {45351 + kAlmostMidnight, u"2024-03-01 00:00:00.000"},
      {61 + 1.4 / kMSecsPerDay, u"1900-03-01 00:00:00.001"},
      {61 + 1.6 / kMSecsPerDay, u"1900-03-01 00:00:00.002"},
      {-1 - kAlmostMidnight, u"1899-12-30 00:00:00.000"},
      {EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999), u"9999-12-31 23:59:59.999"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUtf8(FormatDateTime(u"yyyy-mm-dd hh:nn:ss.zzz", c.Value)), ToUtf8(c.Expected));
  }
}

TEST(DateTimeTest, ValuesOutsideTheCalendar) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double v : {nan, std::numeric_limits<double>::infinity(), -693594.0, 2958466.0,
                   EncodeDate(9999, 12, 31) + kAlmostMidnight}) {
    int y = -1, m = -1, d = -1, h = -1, n = -1, s = -1, ms = -1;
    DecodeDate(v, y, m, d);
    DecodeTime(v, h, n, s, ms);
    EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, ms}), (std::vector<int>(7, 0))) << v;
    EXPECT_EQ(DayOfWeek(v), 0);
    EXPECT_THROW(FormatDateTime(u"c", v), EConvertError);
  }
  EXPECT_EQ(ConvertErrorMessage([&] { FormatDateTime(u"yyyy", nan); }),
            "'NAN' is not a valid date and time");
  EXPECT_EQ(ConvertErrorMessage([&] { FormatDateTime(u"yyyy", 3e6); }),
            "'3000000' is not a valid date and time");
}

TEST(DateTimeTest, FormatDateTimeSpecifiers) {
  const TDateTime sample = SampleDateTime();
  const TDateTime midnight = EncodeDate(2024, 3, 5);
  const struct {
    const char16_t* Format;
    TDateTime Value;
    const char16_t* Expected;
  } cases[] = {
      {u"d", sample, u"5"},
      {u"dd", sample, u"05"},
      {u"ddd", sample, u"Tue"},
      {u"dddd", sample, u"Tuesday"},
      {u"ddddd", sample, u"3/5/24"},
      {u"dddddd", sample, u"March 5, 2024"},
      {u"m", sample, u"3"},
      {u"mm", sample, u"03"},
      {u"mmm", sample, u"Mar"},
      {u"mmmm", sample, u"March"},
      {u"yy", sample, u"24"},
      {u"yyyy", sample, u"2024"},
      {u"yyyy", EncodeDate(33, 1, 1), u"0033"},
      {u"yy", EncodeDate(2005, 1, 1), u"05"},
      {u"h", sample, u"14"},
      {u"hh", EncodeTime(9, 0, 0, 0), u"09"},
      {u"n", sample, u"7"},
      {u"nn", sample, u"07"},
      {u"s", sample, u"9"},
      {u"ss", sample, u"09"},
      {u"z", sample, u"45"},
      {u"zzz", sample, u"045"},
      // m or mm right after h or hh is the minute; elsewhere it is the month.
      {u"h:m", sample, u"14:7"},
      {u"hh:mm:ss", sample, u"14:07:09"},
      {u"hh 'h' mm", sample, u"14 h 07"},
      {u"mm/dd hh", sample, u"03/05 14"},
      {u"h:nn am/pm", sample, u"2:07 pm"},
      {u"h:nn AM/PM", sample, u"2:07 PM"},
      {u"h:nn Am/Pm", EncodeTime(9, 5, 0, 0), u"9:05 Am"},
      {u"h a/p", sample, u"2 p"},
      {u"h A/P", EncodeTime(0, 30, 0, 0), u"12 A"},
      {u"hh ampm", sample, u"02 pm"},
      {u"h:nn ampm", EncodeTime(12, 0, 0, 0), u"12:00 pm"},
      {u"h:nn ampm", EncodeTime(0, 30, 0, 0), u"12:30 am"},
      {u"t", sample, u"2:07 pm"},
      {u"tt", sample, u"2:07:09 pm"},
      {u"c", sample, u"3/5/24 2:07:09 pm"},
      {u"c", midnight, u"3/5/24"},
      {u"", sample, u"3/5/24 2:07:09 pm"},
      {u"YYYY-MM-DD", sample, u"2024-03-05"},
      {u"dd.mm.yyyy", sample, u"05.03.2024"},
      {u"'d' d \"m\" m", sample, u"d 5 m 3"},
      {u"'it''s' d", sample, u"its 5"},
      {u"d 'open", sample, u"5 open"},
      {u"a b x!", sample, u"a b x!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUtf8(FormatDateTime(c.Format, c.Value, TFormatSettings())), ToUtf8(c.Expected))
        << "format: " << ToUtf8(c.Format);
  }
}

TEST(DateTimeTest, SettingsPassedExplicitly) {
  TFormatSettings de;
  de.DateSeparator = u'.';
  de.TimeSeparator = u'-';
  de.ShortDateFormat = u"dd/mm/yyyy";
  de.LongDateFormat = u"dddd, d. mmmm yyyy";
  de.ShortTimeFormat = u"hh:nn";
  de.LongTimeFormat = u"hh:nn:ss";
  de.LongMonthNames[2] = u"M\u00E4rz";
  de.LongDayNames[2] = u"Dienstag";
  const TDateTime sample = SampleDateTime();
  EXPECT_EQ(DateTimeToStr(sample, de), u"05.03.2024 14-07-09");
  EXPECT_EQ(DateToStr(sample, de), u"05.03.2024");
  EXPECT_EQ(TimeToStr(sample, de), u"14-07-09");
  EXPECT_EQ(FormatDateTime(u"dddddd", sample, de), u"Dienstag, 5. M\u00E4rz 2024");
  EXPECT_EQ(FormatDateTime(u"t", sample, de), u"14-07");
  // The process-wide settings were not involved.
  EXPECT_EQ(DateToStr(sample), u"3/5/24");
}

TEST_F(DateTimeSettingsTest, DateTimeToStrLeavesOutMidnight) {
  const TDateTime day = EncodeDate(2024, 2, 29);
  EXPECT_EQ(DateTimeToStr(day), u"2/29/24");
  EXPECT_EQ(DateTimeToStr(day + EncodeTime(0, 0, 0, 1)), u"2/29/24 12:00:00 am");
  EXPECT_EQ(DateTimeToStr(day + 0.5), u"2/29/24 12:00:00 pm");
  EXPECT_EQ(TimeToStr(day), u"12:00:00 am");

  FormatSettings().ShortDateFormat = u"yyyy-mm-dd";
  FormatSettings().LongTimeFormat = u"hh:nn:ss";
  EXPECT_EQ(DateTimeToStr(day), u"2024-02-29");
  EXPECT_EQ(DateTimeToStr(day + 0.75), u"2024-02-29 18:00:00");
}

TEST(DateTimeTest, NestedFormatsDoNotRecurse) {
  TFormatSettings s;
  s.ShortDateFormat = u"dd/c/ddddd";
  s.LongDateFormat = u"dddddd";
  s.LongTimeFormat = u"hh:nn tt";
  s.ShortTimeFormat = u"t";
  const TDateTime sample = SampleDateTime();
  EXPECT_EQ(FormatDateTime(u"c", sample, s), u"05// 14:07 ");
  EXPECT_EQ(FormatDateTime(u"dddddd|t", sample, s), u"|");
}

TEST(DateTimeTest, NowIsTheLocalTime) {
  const std::time_t before = std::time(nullptr);
  const TDateTime now = Now();
  const TDateTime date = Date();
  const TDateTime time = Time();
  // Unix time in days plus the day of 1970-01-01; local time differs by at most 14 hours.
  const double utc = static_cast<double>(before) / 86400.0 + 25569.0;
  EXPECT_LT(std::fabs(now - utc), 14.5 / 24) << now << " vs " << utc;
  EXPECT_EQ(date, std::floor(date));
  EXPECT_LE(std::fabs(date - std::floor(now)), 1.0);
  EXPECT_GE(time, 0.0);
  EXPECT_LT(time, 1.0);
}

}  // namespace
}  // namespace vx
