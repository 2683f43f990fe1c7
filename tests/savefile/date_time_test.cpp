/*
 * Exercises a calendar type that counts ticks of 100 nanoseconds from the start of year 1 and
 * carries a kind (local, UTC or unspecified), together with the clock that converts between kinds.
 * Values are compared by ticks alone, so a test that cares about the kind checks it separately.
 * The clock's offset and frozen time belong to the current world: tests that convert, parse or
 * read the time open a World first and set any fixed offset before the first conversion.
 */
#include "platform/savefile/date_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/engine/world.h"

namespace savefile {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// Makes a fresh engine world current for as long as the object lives. The scope refers to the
// world, so it is declared after it: built last and gone first.
struct World {
  engine::World world{engine::WorldSettings{.echoLog = false}};
  engine::World::Scope scope{world};
};

// Sets the process's time zone for one test and puts the old one back.
class ScopedZone {
 public:
  explicit ScopedZone(const char* tz) {
    // Copied into a string before setenv runs, because the pointer from getenv may not survive a
    // change of the environment.
    if (const char* old = std::getenv("TZ")) m_old = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  // An unset TZ and an empty one mean different things to the C library, so a variable that was
  // absent is removed again. tzset makes the library read the restored value.
  ~ScopedZone() {
    if (m_old) ::setenv("TZ", m_old->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> m_old;
};

TEST(DateTime, PartsMapToTicksAndBack) {
  struct Case {
    int y, mo, d, h, mi, s;
    std::int64_t ticks;
    DayOfWeek weekday;
    int dayOfYear;
  };
  // In the 2000 row midnight of 29 February is tick 630873792000000000; 12:30:45 is 45045 seconds,
  // at 10000000 ticks each 450450000000 more, which gives the number in the table. Its day of the
  // year is 31 + 29 = 60.
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0, DayOfWeek::Monday, 1},
      {1970, 1, 1, 0, 0, 0, DateTime::kUnixEpochTicks, DayOfWeek::Thursday, 1},
      {2000, 2, 29, 12, 30, 45, 630874242450000000, DayOfWeek::Tuesday, 60},
      {2024, 3, 9, 10, 0, 0, 638455752000000000, DayOfWeek::Saturday, 69},
      {9999, 12, 31, 23, 59, 59, 3155378975990000000, DayOfWeek::Friday, 365},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    const DateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s, DateTimeKind::Local);
    EXPECT_EQ(t.Ticks(), c.ticks);
    EXPECT_EQ(t.Kind(), DateTimeKind::Local);
    EXPECT_EQ(t.Year(), c.y);
    EXPECT_EQ(t.Month(), c.mo);
    EXPECT_EQ(t.Day(), c.d);
    EXPECT_EQ(t.Hour(), c.h);
    EXPECT_EQ(t.Minute(), c.mi);
    EXPECT_EQ(t.Second(), c.s);
    EXPECT_EQ(t.DayOfWeek(), c.weekday);
    EXPECT_EQ(t.DayOfYear(), c.dayOfYear);
    EXPECT_EQ(t.Date(), DateTime(c.y, c.mo, c.d));
    EXPECT_EQ(t.TimeOfDay(), hours(c.h) + minutes(c.mi) + seconds(c.s));
  }
  EXPECT_EQ(DateTime::MinValue().Ticks(), 0);
  EXPECT_EQ(DateTime().Ticks(), 0);
  EXPECT_EQ(DateTime::MaxValue().Ticks(), DateTime::kMaxTicks);
  EXPECT_EQ(DateTime::MaxValue().Millisecond(), 999);
}

TEST(DateTime, EveryDayOfTheCalendarRoundTrips) {
  // One day in 97 across the whole range, plus each day around the leap rules' turning points.
  std::int64_t previous = -1;
  // Steps of 97 days give 37651 samples, the last one on day 3652050 of 3652058.
  for (std::int64_t day = 0; day <= DateTime::kMaxTicks / DateTime::kTicksPerDay; day += 97) {
    // Five hours past midnight, so the hour has to survive the trip along with the date.
    const DateTime t(day * DateTime::kTicksPerDay + 5 * DateTime::kTicksPerHour);
    const DateTime again(t.Year(), t.Month(), t.Day(), t.Hour());
    ASSERT_EQ(again.Ticks(), t.Ticks()) << t.ToString();
    ASSERT_GT(t.Ticks(), previous);
    previous = t.Ticks();
  }
  // Years divisible by 400 (1600, 2000) are leap, other centuries (1700, 1900) are not. The
  // expected length comes from IsLeapYear, so the loop checks that DaysInMonth and the step back
  // from 1 March agree with it.
  for (int year : {1600, 1700, 1900, 2000, 2023, 2024}) {
    const bool leap = DateTime::IsLeapYear(year);
    EXPECT_EQ(DateTime::DaysInMonth(year, 2), leap ? 29 : 28) << year;
    EXPECT_EQ(DateTime(year, 3, 1).AddDays(-1).Day(), leap ? 29 : 28) << year;
  }
}

TEST(DateTime, RejectsPartsThatNameNoMoment) {
  struct Case {
    int y, mo, d, h, mi, s, ms;
  };
  // Each row has one field outside its range while the others are valid, so no other field can
  // cause the refusal. 1900 is a century not divisible by 400 and has no 29 February.
  const Case bad[] = {
      {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0}, {2023, 2, 29, 0, 0, 0, 0},
      {1900, 2, 29, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0}, {2024, 0, 1, 0, 0, 0, 0},
      {2024, 4, 31, 0, 0, 0, 0}, {2024, 1, 0, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0, 0},
      {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000},
  };
  for (const Case& c : bad)
    EXPECT_FALSE(DateTime::TryCreate(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms)) << c.y << "-" << c.mo << "-" << c.d;
  // Where TryCreate returns nothing, the constructor gives the smallest value, which a caller
  // cannot tell from a real 1 January of year 1.
  EXPECT_EQ(DateTime(2023, 2, 29, 0, 0, 0, DateTimeKind::Utc), DateTime::MinValue());
  EXPECT_TRUE(DateTime::TryCreate(2024, 2, 29, 23, 59, 59, 999));
}

TEST(DateTime, ArithmeticKeepsTheKindAndSaturates) {
  const DateTime t(2024, 3, 9, 10, 0, 0, DateTimeKind::Utc);
  EXPECT_EQ(t + minutes(5), DateTime(2024, 3, 9, 10, 5, 0));
  EXPECT_EQ((t + minutes(5)).Kind(), DateTimeKind::Utc);
  EXPECT_EQ(t.AddSeconds(-0.5).Millisecond(), 500);
  EXPECT_EQ(t.AddMinutes(90), DateTime(2024, 3, 9, 11, 30, 0));
  EXPECT_EQ(t.AddHours(24), t.AddDays(1));
  // Nine days back from 9 March is 29 February at 10:00, as 2024 is leap; the half day then leads
  // to 22:00 on the 28th.
  EXPECT_EQ(t.AddDays(-9.5), DateTime(2024, 2, 28, 22, 0, 0));
  EXPECT_EQ(t - hours(10), DateTime(2024, 3, 9));

  EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
  EXPECT_EQ(DateTime(2023, 1, 31).AddMonths(1), DateTime(2023, 2, 28));
  // Thirteen months before March 2024 is February 2023; day 31 is cut to that month's last day,
  // 28, and the time of day stays.
  EXPECT_EQ(DateTime(2024, 3, 31, 8, 0, 0).AddMonths(-13), DateTime(2023, 2, 28, 8, 0, 0));
  EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));

  // The smallest date-time marks "never"; moving it stays inside the calendar.
  EXPECT_EQ(DateTime::MinValue() - minutes(5), DateTime::MinValue());
  EXPECT_EQ(DateTime::MinValue().AddMonths(-1), DateTime::MinValue());
  EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
  EXPECT_EQ(DateTime::MaxValue().AddYears(1), DateTime::MaxValue());
  // This many days does not fit in a 64-bit tick count, so the limit has to be applied before the
  // number becomes an integer.
  EXPECT_EQ(DateTime::MinValue().AddDays(-1e300), DateTime::MinValue());
  EXPECT_EQ(DateTime(2024, 1, 1).AddTicks(INT64_MAX), DateTime::MaxValue());
}

TEST(DateTime, DifferencesAndComparisonsLookAtTicksOnly) {
  const DateTime first(2024, 3, 1, 9, 0, 0, DateTimeKind::Local);
  EXPECT_EQ(TotalDays(first.AddDays(7) - first), 7.0);
  EXPECT_EQ(TotalHours(first.AddHours(8) - first), 8.0);
  EXPECT_EQ(TotalMinutes(minutes(90)), 90.0);
  EXPECT_EQ(TotalSeconds(first - first.AddSeconds(2.5)), -2.5);

  // SpecifyKind changes the label and leaves the ticks alone, unlike ToUniversalTime, which moves
  // a local value by the offset.
  const DateTime utc = first.SpecifyKind(DateTimeKind::Utc);
  EXPECT_EQ(first, utc);
  EXPECT_LT(first, first.AddTicks(1));
  EXPECT_GT(first, DateTime::MinValue());
  EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
}

TEST(DateTime, ConvertsWithTheWorldsFixedOffset) {
  World w;
  WallClock::SetUtcOffset(hours(2));
  const DateTime local(2024, 3, 9, 10, 0, 0, DateTimeKind::Local);
  const DateTime utc = local.ToUniversalTime();
  EXPECT_EQ(utc, DateTime(2024, 3, 9, 8, 0, 0));
  EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(utc.ToUniversalTime(), utc);
  EXPECT_EQ(utc.ToLocalTime(), local);
  EXPECT_EQ(utc.ToLocalTime().Kind(), DateTimeKind::Local);
  EXPECT_EQ(local.ToLocalTime(), local);
  // Unspecified counts as local on the way to UTC and as UTC on the way to local.
  const DateTime plain(2024, 3, 9, 10, 0, 0);
  EXPECT_EQ(plain.ToUniversalTime(), DateTime(2024, 3, 9, 8, 0, 0));
  EXPECT_EQ(plain.ToLocalTime(), DateTime(2024, 3, 9, 12, 0, 0));
  // Across the start of the calendar the conversion stops at its edge.
  EXPECT_EQ(DateTime::MinValue().SpecifyKind(DateTimeKind::Local).ToUniversalTime(), DateTime::MinValue());
}

TEST(DateTime, ConvertsWithTheSystemZoneAndItsDaylightSaving) {
  World w;
  // In a POSIX rule the sign is reversed: CET-1 is one hour ahead of UTC, and CEST, two hours
  // ahead, runs from the last Sunday of March to the last Sunday of October. No fixed offset is
  // set in this world, so the conversions follow the zone.
  ScopedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const DateTime winter(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc);
  const DateTime summer(2024, 7, 1, 12, 0, 0, DateTimeKind::Utc);
  EXPECT_EQ(winter.ToLocalTime(), DateTime(2024, 1, 15, 13, 0, 0));
  EXPECT_EQ(summer.ToLocalTime(), DateTime(2024, 7, 1, 14, 0, 0));
  EXPECT_EQ(DateTime(2024, 7, 1, 14, 0, 0, DateTimeKind::Local).ToUniversalTime(), summer);
  EXPECT_EQ(DateTime(2024, 1, 15, 13, 0, 0, DateTimeKind::Local).ToUniversalTime(), winter);
  EXPECT_EQ(WallClock::UtcOffsetAt(summer), hours(2));
}

TEST(DateTime, ParsesIsoTextsWithAndWithoutZone) {
  World w;
  WallClock::SetUtcOffset(hours(2));
  struct Case {
    const char* text;
    DateTime utc;
    DateTimeKind kind;
  };
  // An offset is taken off to reach UTC: 10:00 at -0530 is 15:30. A date alone is local midnight,
  // here 22:00 of the day before.
  const Case cases[] = {
      {"2024-03-09T10:00:00Z", DateTime(2024, 3, 9, 10, 0, 0), DateTimeKind::Utc},
      // Without a designator the text is a reading of the local clock (here UTC+2).
      {"2024-03-09T10:00:00", DateTime(2024, 3, 9, 8, 0, 0), DateTimeKind::Local},
      {"2024-03-09 10:00", DateTime(2024, 3, 9, 8, 0, 0), DateTimeKind::Local},
      {"2024-03-09", DateTime(2024, 3, 8, 22, 0, 0), DateTimeKind::Local},
      {"2024-03-09T10:00:00+02:00", DateTime(2024, 3, 9, 8, 0, 0), DateTimeKind::Utc},
      {"2024-03-09T10:00:00-0530", DateTime(2024, 3, 9, 15, 30, 0), DateTimeKind::Utc},
      {"2024-03-09T10:00+01", DateTime(2024, 3, 9, 9, 0, 0), DateTimeKind::Utc},
      {"2024-03-09T10:00:00.25z", DateTime(2024, 3, 9, 10, 0, 0).AddMilliseconds(250), DateTimeKind::Utc},
      {"2024-03-09T10:00:00.1234567Z", DateTime(2024, 3, 9, 10, 0, 0).AddTicks(1234567), DateTimeKind::Utc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<DateTime> parsed = DateTime::Parse(c.text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Kind(), c.kind);
    EXPECT_EQ(parsed->ToUniversalTime(), c.utc);
  }
  // Among the refused are one-digit fields, an hour without minutes, a point with no digits after
  // it and more than seven fraction digits.
  for (const char* bad : {"", "2024-3-9", "2024-02-30", "10:00", "2024-03-09T25:00", "2024-03-09T10",
                          "2024-03-09T10:00:00.", "2024-03-09T10:00:00.12345678", "2024-03-09x",
                          "2024-03-09T10:00:00+2", "2024-03-09T10:00:00+15:00", " 2024-03-09"})
    EXPECT_FALSE(DateTime::Parse(bad)) << bad;
}

TEST(DateTime, TextRoundTripsForLocalAndUtc) {
  World w;
  // No unspecified value is listed: its text has no designator, and Parse reads such a text as
  // local, so the kind would not come back.
  const DateTime values[] = {
      DateTime(2024, 3, 9, 10, 5, 7, DateTimeKind::Utc),
      DateTime(2024, 3, 9, 10, 5, 7, DateTimeKind::Local).AddTicks(5),
      DateTime::MinValue().SpecifyKind(DateTimeKind::Local),
      DateTime::MaxValue().SpecifyKind(DateTimeKind::Utc),
  };
  for (const DateTime& t : values) {
    const std::optional<DateTime> back = DateTime::Parse(t.ToString());
    ASSERT_TRUE(back) << t.ToString();
    EXPECT_EQ(back->Ticks(), t.Ticks()) << t.ToString();
    EXPECT_EQ(back->Kind(), t.Kind()) << t.ToString();
  }
  EXPECT_EQ(DateTime(2024, 3, 9, 10, 5, 7, DateTimeKind::Utc).ToString(), "2024-03-09T10:05:07Z");
  EXPECT_EQ(DateTime(2024, 3, 9).AddMilliseconds(250).ToString(), "2024-03-09T00:00:00.25");
}

TEST(WallClock, AWorldCanPinAndMoveItsClock) {
  World a;
  // 01:00 UTC at three hours behind is 22:00 on the day before, so Today must give the 8th; a date
  // taken from UTC would give the 9th.
  WallClock::SetUtcOffset(hours(-3));
  WallClock::Freeze(DateTime(2024, 3, 9, 1, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(DateTime::UtcNow(), DateTime(2024, 3, 9, 1, 0, 0));
  EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(DateTime::Now(), DateTime(2024, 3, 8, 22, 0, 0));
  EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
  EXPECT_EQ(DateTime::Today(), DateTime(2024, 3, 8));
  WallClock::Advance(minutes(5));
  EXPECT_EQ(DateTime::UtcNow(), DateTime(2024, 3, 9, 1, 5, 0));

  {
    // Another world keeps the system's clock.
    World b;
    const DateTime before = WallClock::UtcNow();
    EXPECT_GT(before, DateTime(2024, 1, 1));
    EXPECT_NE(before, DateTime(2024, 3, 9, 1, 5, 0));
  }
  // The outer world is current again once the inner scope has ended, with its frozen and advanced
  // time intact.
  EXPECT_EQ(DateTime::UtcNow(), DateTime(2024, 3, 9, 1, 5, 0));
  WallClock::Reset();
  EXPECT_GT(DateTime::UtcNow(), DateTime(2024, 3, 9, 1, 5, 0));
}

}  // namespace
}  // namespace savefile
