#pragma once
// A calendar date and time of day: a count of 100-nanosecond ticks since year 1, January 1,
// midnight (proleptic Gregorian calendar), with a kind that says which clock it was read on.
//
// The kind travels with the value (and through save files) because the game keeps both local-clock
// moments (when a daily reward was taken: "a later calendar day" is a local notion) and
// universal-clock ones (when a video reward becomes due again), and converts backend dates to UTC.
// Comparisons and differences look at the ticks alone, whatever the kinds: keeping both sides on
// the same clock is the caller's part, as with any wall-clock reading.
//
// Arithmetic saturates at MinValue and MaxValue instead of failing, so the smallest date-time
// (the mark of "never") minus five minutes is still the smallest date-time.

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace savefile {

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek : std::uint8_t { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A length of time in ticks. Being a std::chrono duration, it mixes with std::chrono::seconds,
// minutes and hours directly: `t + std::chrono::minutes(5)`.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

double TotalDays(TimeSpan span);
double TotalHours(TimeSpan span);
double TotalMinutes(TimeSpan span);
double TotalSeconds(TimeSpan span);

class DateTime {
 public:
  static constexpr std::int64_t kTicksPerMillisecond = 10'000;
  static constexpr std::int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
  static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;
  // 9999-12-31 23:59:59.9999999
  static constexpr std::int64_t kMaxTicks = 3'652'059 * kTicksPerDay - 1;
  // 1970-01-01 00:00:00, where the system clock counts from.
  static constexpr std::int64_t kUnixEpochTicks = 719'162 * kTicksPerDay;

  // The smallest date-time, of unspecified kind.
  constexpr DateTime() = default;
  // Ticks outside the range are clamped to it.
  constexpr explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
      : m_ticks(ticks < 0 ? 0 : ticks > kMaxTicks ? kMaxTicks : ticks), m_kind(kind) {}
  // The parts must name a real moment (see TryCreate for parts that come from outside); invalid
  // parts give MinValue of that kind.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static std::optional<DateTime> TryCreate(int year, int month, int day, int hour = 0,
                                           int minute = 0, int second = 0, int millisecond = 0,
                                           DateTimeKind kind = DateTimeKind::Unspecified);
  static constexpr DateTime MinValue() { return DateTime(); }
  static constexpr DateTime MaxValue() { return DateTime(kMaxTicks); }

  // The wall clock, read through WallClock (so a world can pin it).
  static DateTime Now();     // local clock
  static DateTime UtcNow();  // universal clock
  static DateTime Today();   // local date, midnight

  // ISO 8601: "2024-03-09", "2024-03-09T10:00", "2024-03-09 10:00:05.25", each optionally with a
  // zone designator ("Z", "+02:00", "-0530", "+02"). A text with a designator gives that instant
  // on the universal clock; one without it is taken on the local clock. Nothing else is accepted.
  static std::optional<DateTime> Parse(std::string_view text);
  // "2024-03-09T10:00:05" with the fraction of a second when there is one, and "Z" for UTC;
  // Parse(ToString()) gives back local and UTC values exactly.
  std::string ToString() const;

  static bool IsLeapYear(int year);
  // 0 for a month outside 1 to 12.
  static int DaysInMonth(int year, int month);

  std::int64_t Ticks() const { return m_ticks; }
  DateTimeKind Kind() const { return m_kind; }
  DateTime SpecifyKind(DateTimeKind kind) const { return DateTime(m_ticks, kind); }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(m_ticks / kTicksPerHour % 24); }
  int Minute() const { return static_cast<int>(m_ticks / kTicksPerMinute % 60); }
  int Second() const { return static_cast<int>(m_ticks / kTicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(m_ticks / kTicksPerMillisecond % 1000); }
  savefile::DayOfWeek DayOfWeek() const;
  int DayOfYear() const;
  // Midnight of the same day, same kind.
  DateTime Date() const { return DateTime(m_ticks - m_ticks % kTicksPerDay, m_kind); }
  TimeSpan TimeOfDay() const { return TimeSpan(m_ticks % kTicksPerDay); }

  DateTime AddTicks(std::int64_t ticks) const;
  DateTime AddMilliseconds(double milliseconds) const;
  DateTime AddSeconds(double seconds) const;
  DateTime AddMinutes(double minutes) const;
  DateTime AddHours(double hours) const;
  DateTime AddDays(double days) const;
  // The day is kept, or moved back to the target month's last day (January 31 plus one month is
  // February 28 or 29).
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const { return AddMonths(years * 12); }

  // An unspecified value is taken to be on the local clock here, and on the universal clock in
  // ToLocalTime, so converting it either way gives a defined answer.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  friend DateTime operator+(DateTime t, TimeSpan span) { return t.AddTicks(span.count()); }
  friend DateTime operator-(DateTime t, TimeSpan span);
  friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.m_ticks - b.m_ticks); }
  friend bool operator==(DateTime a, DateTime b) { return a.m_ticks == b.m_ticks; }
  friend std::strong_ordering operator<=>(DateTime a, DateTime b) { return a.m_ticks <=> b.m_ticks; }

 private:
  std::int64_t m_ticks = 0;
  DateTimeKind m_kind = DateTimeKind::Unspecified;
};

// Where DateTime reads the present and the local time zone. By default the system clock and the
// system's zone; a world may pin both, so tests and simulations reach "five minutes later" or
// "the next Saturday" without waiting, and two worlds in one process can live in different zones.
// Every setting belongs to the current world and ends with it.
class WallClock {
 public:
  static DateTime UtcNow();
  // Stops the current world's clock at `utcNow` (its kind is ignored; a local value is
  // converted first); Advance then moves it.
  static void Freeze(DateTime utcNow);
  static void Advance(TimeSpan span);
  // A fixed offset of local time from UTC for the current world, without daylight saving.
  static void SetUtcOffset(TimeSpan offset);
  // Back to the system clock and zone.
  static void Reset();

  // Offset of local time from UTC at a moment of the universal clock, and for a reading of the
  // local clock (for a local time that the zone skips or repeats, the system's choice).
  static TimeSpan UtcOffsetAt(DateTime utc);
  static TimeSpan UtcOffsetForLocal(DateTime local);
};

}  // namespace savefile
