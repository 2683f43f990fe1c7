/*
 * Implements calendar dates as a count of ticks from the start of year 1, together with the clock
 * and UTC offset they are read against. Calendar fields are worked out from the tick count when
 * asked for, through day counts relative to 1970. `Now`, `Today` and the conversions between local
 * time and UTC all go through `WallClock`, which first looks for a frozen time or fixed offset in
 * the current world and otherwise asks the system. Arithmetic funnels into `AddTicks`, except for
 * months, whose lengths vary.
 */
#include "platform/savefile/date_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "platform/engine/world.h"

namespace savefile {
namespace {

// Days from 1970-01-01 to a civil date, and back (H. Hinnant's algorithms, exact for every date of
// the proleptic Gregorian calendar).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the very end.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // March to July have 153 days, and the following months repeat that pattern, so `(153 * m + 2) /
  // 5` gives the days before month m, with March as 0. For 1970-01-01 the year is 1969, the era 4,
  // `yoe` 369 and `doy` 306; `doe` is then 135080, and 4 * 146097 + 135080 - 719468 is 0.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  int year;
  int month;
  int day;
};

constexpr Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  // Rounds down for negative day counts too, so that `doe` stays within 0 to 146096.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. The last term matters only on the final day of
  // a 400-year era: 146096 gives 145999 / 365 = 399, where 146000 would give a year 400 that does
  // not exist.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// 719162, the days from 0001-01-01 to 1970-01-01. Adding it turns a day count based on 1970 into
// one based on year 1.
constexpr std::int64_t kDaysToUnixEpoch = -DaysFromCivil(1, 1, 1);
static_assert(kDaysToUnixEpoch * DateTime::kTicksPerDay == DateTime::kUnixEpochTicks);
static_assert(DaysFromCivil(10000, 1, 1) + kDaysToUnixEpoch == DateTime::kMaxTicks / DateTime::kTicksPerDay + 1);

Civil CivilOf(std::int64_t ticks) { return CivilFromDays(ticks / DateTime::kTicksPerDay - kDaysToUnixEpoch); }

// A sum can overflow only when both operands have the same sign, so the sign of `b` tells which
// end was passed. Below the range the answer is 0, the first tick of year 1.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (__builtin_add_overflow(a, b, &out)) return b > 0 ? std::numeric_limits<std::int64_t>::max() : 0;
  return out;
}

std::int64_t TicksFromDouble(double value, std::int64_t ticksPerUnit) {
  const double ticks = std::round(value * static_cast<double>(ticksPerUnit));
  // NaN counts as zero, so adding it leaves a date unchanged.
  if (std::isnan(ticks)) return 0;
  // Anything beyond the calendar's whole range saturates anyway.
  constexpr double kLimit = static_cast<double>(DateTime::kMaxTicks) * 2;
  // Converting a double that does not fit in the integer is undefined behaviour, hence the bounds
  // before the cast. Twice the calendar's range is about 6.3e18, still inside 64 bits.
  if (ticks >= kLimit) return static_cast<std::int64_t>(kLimit);
  if (ticks <= -kLimit) return -static_cast<std::int64_t>(kLimit);
  return static_cast<std::int64_t>(ticks);
}

// Rounds toward minus infinity where plain division rounds toward zero: -1 over 12 gives -1, not
// 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// ---- per-world wall clock ------------------------------------------------------------------

struct WallClockState {
  std::optional<DateTime> frozenUtc;
  std::optional<TimeSpan> utcOffset;
};

// Null when no world is current. The readers below then use the system clock and zone, and the
// setters do nothing.
WallClockState* CurrentState() {
  engine::World* world = engine::World::CurrentOrNull();
  return world ? &world->Static<WallClockState>() : nullptr;
}

DateTime SystemUtcNow() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return DateTime(DateTime::kUnixEpochTicks + std::chrono::duration_cast<TimeSpan>(sinceEpoch).count(),
                  DateTimeKind::Utc);
}

// Half a second before 1970 belongs to second -1; rounding toward zero would put it in second 0.
std::time_t UnixSeconds(std::int64_t ticks) {
  return static_cast<std::time_t>(FloorDiv(ticks - DateTime::kUnixEpochTicks, DateTime::kTicksPerSecond));
}

// The offset in force at that moment, daylight saving included, positive east of Greenwich. It is
// zero if the system cannot convert the time.
TimeSpan SystemOffsetAt(std::int64_t utcTicks) {
  const std::time_t t = UnixSeconds(utcTicks);
  std::tm local{};
  if (!localtime_r(&t, &local)) return TimeSpan(0);
  return std::chrono::seconds(local.tm_gmtoff);
}

TimeSpan SystemOffsetForLocal(std::int64_t localTicks) {
  const Civil c = CivilOf(localTicks);
  std::tm parts{};
  parts.tm_year = c.year - 1900;
  parts.tm_mon = c.month - 1;
  parts.tm_mday = c.day;
  parts.tm_hour = static_cast<int>(localTicks / DateTime::kTicksPerHour % 24);
  parts.tm_min = static_cast<int>(localTicks / DateTime::kTicksPerMinute % 60);
  parts.tm_sec = static_cast<int>(localTicks / DateTime::kTicksPerSecond % 60);
  // A negative value has `mktime` work out for itself whether daylight saving applies.
  parts.tm_isdst = -1;
  const std::time_t utc = std::mktime(&parts);
  // -1 signals failure but is also the valid second just before 1970. Either way the local ticks
  // are looked up as if they were UTC.
  if (utc == static_cast<std::time_t>(-1)) return SystemOffsetAt(localTicks);
  // Reads the wall time as though it were UTC and subtracts the real UTC: noon in a zone two hours
  // ahead gives 12:00 - 10:00, an offset of two hours.
  return std::chrono::seconds(static_cast<std::int64_t>(UnixSeconds(localTicks)) - utc);
}

// ---- parsing -------------------------------------------------------------------------------

class Reader {
 public:
  explicit Reader(std::string_view text) : m_text(text) {}
  bool AtEnd() const { return m_pos == m_text.size(); }
  char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++m_pos;
    return true;
  }
  // Exactly `digits` decimal digits.
  bool Number(int digits, int& out) {
    // Digits are consumed even when a later one is missing, so a caller cannot try another format
    // after a failure; `Parse` gives up at once.
    out = 0;
    for (int i = 0; i < digits; ++i) {
      const char c = Peek();
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
      ++m_pos;
    }
    return true;
  }
  // One to seven digits of a fraction of a second, as ticks.
  bool Fraction(std::int64_t& ticks) {
    ticks = 0;
    int digits = 0;
    std::int64_t scale = DateTime::kTicksPerSecond;
    while (Peek() >= '0' && Peek() <= '9') {
      if (++digits > 7) return false;
      // Each digit is worth a tenth of the one before: "25" is 2 * 1000000 + 5 * 100000 ticks, a
      // quarter of a second. An eighth digit is refused, as it would be finer than a tick.
      scale /= 10;
      ticks += (Peek() - '0') * scale;
      ++m_pos;
    }
    return digits > 0;
  }

 private:
  std::string_view m_text;
  std::size_t m_pos = 0;
};

}  // namespace

double TotalDays(TimeSpan span) { return std::chrono::duration<double, std::ratio<86400>>(span).count(); }
double TotalHours(TimeSpan span) { return std::chrono::duration<double, std::ratio<3600>>(span).count(); }
double TotalMinutes(TimeSpan span) { return std::chrono::duration<double, std::ratio<60>>(span).count(); }
double TotalSeconds(TimeSpan span) { return std::chrono::duration<double>(span).count(); }

// Parts that name no real date or time give tick 0 in the requested kind. `TryCreate` lets a
// caller tell the two apart.
DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(TryCreate(year, month, day, hour, minute, second, 0, kind).value_or(DateTime(0, kind))) {}

std::optional<DateTime> DateTime::TryCreate(int year, int month, int day, int hour, int minute,
                                            int second, int millisecond, DateTimeKind kind) {
  // The month is checked before `DaysInMonth` uses it, and a leap second, written as 60, is
  // rejected.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    return std::nullopt;
  const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysToUnixEpoch;
  return DateTime(days * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute +
                      second * kTicksPerSecond + millisecond * kTicksPerMillisecond,
                  kind);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }
DateTime DateTime::UtcNow() { return WallClock::UtcNow(); }
DateTime DateTime::Today() { return Now().Date(); }

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int DateTime::Year() const { return CivilOf(m_ticks).year; }
int DateTime::Month() const { return CivilOf(m_ticks).month; }
int DateTime::Day() const { return CivilOf(m_ticks).day; }

// Day 719162, 1970-01-01, gives 719163 % 7 = 4, a Thursday when Sunday is 0.
savefile::DayOfWeek DateTime::DayOfWeek() const {
  // Year 1, January 1 was a Monday.
  return static_cast<savefile::DayOfWeek>((m_ticks / kTicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
  const int year = Year();
  const std::int64_t startOfYear = DaysFromCivil(year, 1, 1) + kDaysToUnixEpoch;
  return static_cast<int>(m_ticks / kTicksPerDay - startOfYear) + 1;
}

DateTime DateTime::AddTicks(std::int64_t ticks) const { return DateTime(SaturatingAdd(m_ticks, ticks), m_kind); }
DateTime DateTime::AddMilliseconds(double ms) const { return AddTicks(TicksFromDouble(ms, kTicksPerMillisecond)); }
DateTime DateTime::AddSeconds(double seconds) const { return AddTicks(TicksFromDouble(seconds, kTicksPerSecond)); }
DateTime DateTime::AddMinutes(double minutes) const { return AddTicks(TicksFromDouble(minutes, kTicksPerMinute)); }
DateTime DateTime::AddHours(double hours) const { return AddTicks(TicksFromDouble(hours, kTicksPerHour)); }
DateTime DateTime::AddDays(double days) const { return AddTicks(TicksFromDouble(days, kTicksPerDay)); }

DateTime operator-(DateTime t, TimeSpan span) {
  // The smallest 64-bit value has no positive counterpart, so the largest one stands in for its
  // negation.
  if (span.count() == std::numeric_limits<std::int64_t>::min()) return t.AddTicks(std::numeric_limits<std::int64_t>::max());
  return t.AddTicks(-span.count());
}

DateTime DateTime::AddMonths(int months) const {
  const Civil c = CivilOf(m_ticks);
  // Numbers the months in one run, in 64 bits so that a large `months` cannot overflow. January
  // 2024 plus one is 24289, which splits into year 2024 and month 2.
  const std::int64_t index = static_cast<std::int64_t>(c.year) * 12 + (c.month - 1) + months;
  const std::int64_t year = FloorDiv(index, 12);
  if (year < 1) return DateTime(0, m_kind);
  if (year > 9999) return DateTime(kMaxTicks, m_kind);
  const int month = static_cast<int>(index - year * 12) + 1;
  // Shortens the day to fit: January 31, 2024 plus one month is February 29. Going back a month
  // then gives January 29, so the two steps do not cancel out.
  const int day = std::min(c.day, DaysInMonth(static_cast<int>(year), month));
  const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysToUnixEpoch;
  return DateTime(days * kTicksPerDay + m_ticks % kTicksPerDay, m_kind);
}

// A value not marked `Utc` is taken as local time. `ToLocalTime` mirrors this, treating whatever
// is not `Local` as UTC.
DateTime DateTime::ToUniversalTime() const {
  if (m_kind == DateTimeKind::Utc) return *this;
  const TimeSpan offset = WallClock::UtcOffsetForLocal(*this);
  return DateTime(SaturatingAdd(m_ticks, -offset.count()), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (m_kind == DateTimeKind::Local) return *this;
  const TimeSpan offset = WallClock::UtcOffsetAt(*this);
  return DateTime(SaturatingAdd(m_ticks, offset.count()), DateTimeKind::Local);
}

// Reads a date, optionally a time, and optionally a zone. With a zone the result is in UTC,
// without one it is local: "2024-03-01T12:00+02:00" becomes 10:00 UTC.
std::optional<DateTime> DateTime::Parse(std::string_view text) {
  Reader in(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::int64_t fraction = 0;
  if (!in.Number(4, year) || !in.Take('-') || !in.Number(2, month) || !in.Take('-') || !in.Number(2, day))
    return std::nullopt;
  if (in.Take('T') || in.Take(' ')) {
    if (!in.Number(2, hour) || !in.Take(':') || !in.Number(2, minute)) return std::nullopt;
    if (in.Take(':')) {
      if (!in.Number(2, second)) return std::nullopt;
      if ((in.Take('.') || in.Take(',')) && !in.Fraction(fraction)) return std::nullopt;
    }
  }
  std::optional<std::int64_t> offsetMinutes;
  if (in.Take('Z') || in.Take('z')) {
    offsetMinutes = 0;
  } else if (in.Peek() == '+' || in.Peek() == '-') {
    const int sign = in.Take('-') ? -1 : 1;
    in.Take('+');
    int hours = 0, minutes = 0;
    if (!in.Number(2, hours)) return std::nullopt;
    if (in.Take(':')) {
      if (!in.Number(2, minutes)) return std::nullopt;
    } else if (!in.AtEnd() && !in.Number(2, minutes)) {
      return std::nullopt;
    }
    if (hours > 14 || minutes > 59) return std::nullopt;
    offsetMinutes = sign * (hours * 60 + minutes);
  }
  if (!in.AtEnd()) return std::nullopt;

  const std::optional<DateTime> parts =
      TryCreate(year, month, day, hour, minute, second, 0,
                offsetMinutes ? DateTimeKind::Utc : DateTimeKind::Local);
  if (!parts) return std::nullopt;
  DateTime out = parts->AddTicks(fraction);
  // Local time is UTC plus the offset, so the offset is subtracted to get back to UTC.
  if (offsetMinutes) out = out.AddTicks(-*offsetMinutes * kTicksPerMinute);
  return out;
}

std::string DateTime::ToString() const {
  const Civil c = CivilOf(m_ticks);
  char buffer[40];
  int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day,
                        Hour(), Minute(), Second());
  std::string out(buffer, static_cast<std::size_t>(n));
  // Pads to seven digits and drops trailing zeros, so 2500000 ticks print as ".25". The fraction
  // is not zero here, which guarantees that the trimming loop stops at a digit.
  if (const std::int64_t fraction = m_ticks % kTicksPerSecond; fraction != 0) {
    n = std::snprintf(buffer, sizeof buffer, ".%07lld", static_cast<long long>(fraction));
    std::string digits(buffer, static_cast<std::size_t>(n));
    while (digits.back() == '0') digits.pop_back();
    out += digits;
  }
  // Local times get no suffix, which `Parse` reads back as local.
  if (m_kind == DateTimeKind::Utc) out += 'Z';
  return out;
}

// ---- WallClock -----------------------------------------------------------------------------

DateTime WallClock::UtcNow() {
  if (WallClockState* state = CurrentState(); state && state->frozenUtc) return *state->frozenUtc;
  return SystemUtcNow();
}

// A local time is converted with the offset that applies now, so a fixed offset has to be set
// before this call to count.
void WallClock::Freeze(DateTime utcNow) {
  if (WallClockState* state = CurrentState())
    state->frozenUtc = utcNow.ToUniversalTime();
}

// On a running clock this also freezes it, at the system time plus the span; later calls move on
// from there.
void WallClock::Advance(TimeSpan span) {
  WallClockState* state = CurrentState();
  if (!state) return;
  state->frozenUtc = (state->frozenUtc ? *state->frozenUtc : SystemUtcNow()) + span;
}

// Applies to every date alike, with no daylight saving, until `Reset`.
void WallClock::SetUtcOffset(TimeSpan offset) {
  if (WallClockState* state = CurrentState()) state->utcOffset = offset;
}

void WallClock::Reset() {
  if (WallClockState* state = CurrentState()) *state = {};
}

TimeSpan WallClock::UtcOffsetAt(DateTime utc) {
  if (WallClockState* state = CurrentState(); state && state->utcOffset) return *state->utcOffset;
  return SystemOffsetAt(utc.Ticks());
}

TimeSpan WallClock::UtcOffsetForLocal(DateTime local) {
  if (WallClockState* state = CurrentState(); state && state->utcOffset) return *state->utcOffset;
  return SystemOffsetForLocal(local.Ticks());
}

}  // namespace savefile
