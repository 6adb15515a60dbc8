/*
 * Converts between calendar parts, text and one count of 100 ns ticks. Parse reads the text
 * through Scanner and ReadTime, then hands the numbers to FromParts, which checks their ranges and
 * builds the count with DayNumber. In the other direction ToCivil recovers the date and remainders
 * of the count give the time, and ToString joins both. The constructor clamps the count, so
 * ToCivil stays within years 1 to 9999.
 */
#include "korvane/utils/DateTime.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include <fmt/format.h>

namespace Korvane::Utils {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// Days from 1 January of year 1 to 1 January 1970.
constexpr std::int64_t EPOCH_DAYS = 719'162;
// 2'932'897 days lead from 1 January 1970 to 1 January 10000; one tick less is the last moment of
// 9999.
constexpr std::int64_t MAX_TICKS =
    (EPOCH_DAYS + 2'932'897) * DateTime::TICKS_PER_DAY - 1;  // 31/12/9999 23:59:59.9999999

// Needs a valid date, which FromParts checks first. 1 January 1970 gives 0 + 719'162, and 1
// January of year 1 gives 0.
std::int64_t DayNumber(int year, int month, int day) {
  sys_days d{year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                            std::chrono::day{static_cast<unsigned>(day)}}};
  return static_cast<std::int64_t>(d.time_since_epoch().count()) + EPOCH_DAYS;
}

// A small reader over the text being parsed.
struct Scanner {
  std::string_view text;
  std::size_t at = 0;

  bool Done() const { return at >= text.size(); }
  // The '\0' at the end lets Take and ReadTime test the next character without asking Done first.
  char Peek() const { return Done() ? '\0' : text[at]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++at;
    return true;
  }
  void SkipSpaces() {
    while (!Done() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  }
  // Reads 1 to maxDigits decimal digits.
  std::optional<int> Number(int maxDigits) {
    int value = 0;
    int digits = 0;
    // Digits past maxDigits stay unread for the next step: "12345" read with 4 gives 1234 and
    // leaves the 5. The small limits passed by the callers also keep value from overflowing.
    while (!Done() && digits < maxDigits && std::isdigit(static_cast<unsigned char>(text[at]))) {
      value = value * 10 + (text[at] - '0');
      ++at;
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
  }
};

struct Clock {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// "H:mm[:ss][ AM|PM]"; false when malformed.
bool ReadTime(Scanner& s, Clock& clock) {
  auto h = s.Number(2);
  if (!h || !s.Take(':')) return false;
  auto m = s.Number(2);
  if (!m) return false;
  clock = {*h, *m, 0};
  if (s.Take(':')) {
    auto sec = s.Number(2);
    if (!sec) return false;
    clock.second = *sec;
  }
  s.SkipSpaces();
  if (s.Done()) return true;
  char marker = static_cast<char>(std::toupper(static_cast<unsigned char>(s.Peek())));
  if (marker != 'A' && marker != 'P') return false;
  ++s.at;
  if (std::toupper(static_cast<unsigned char>(s.Peek())) != 'M') return false;
  ++s.at;
  // With a marker the hour must be 1 to 12, so "13:00 PM" and "0:30 AM" fail. Without one,
  // FromParts checks the hour against 0 to 23.
  if (clock.hour < 1 || clock.hour > 12) return false;
  // The remainder turns 12 into 0 before the half day is added: 12 AM is 0, 12 PM is 12, 3 PM is
  // 15.
  clock.hour = clock.hour % 12 + (marker == 'P' ? 12 : 0);
  return true;
}

}  // namespace

DateTime::DateTime(std::int64_t ticks) : ticks_(std::clamp<std::int64_t>(ticks, 0, MAX_TICKS)) {}

// 2000 is a leap year, 1900 is not.
bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int LENGTHS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : LENGTHS[month - 1];
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
  if (year < MIN_YEAR || year > MAX_YEAR || month < 1 || month > 12) return std::nullopt;
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  std::int64_t seconds = static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second;
  return DateTime(DayNumber(year, month, day) * TICKS_PER_DAY + seconds * TICKS_PER_SECOND);
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  Scanner s{text};
  s.SkipSpaces();
  auto first = s.Number(4);
  if (!first) return std::nullopt;
  int year = 0;
  int month = 0;
  int day = 0;
  bool iso = false;
  // The separator decides what the first number was: the year before '-', the month before '/'.
  if (s.Take('-')) {
    auto m = s.Number(2);
    if (!m || !s.Take('-')) return std::nullopt;
    auto d = s.Number(2);
    if (!d) return std::nullopt;
    year = *first;
    month = *m;
    day = *d;
    iso = true;
  } else if (s.Take('/')) {
    auto d = s.Number(2);
    if (!d || !s.Take('/')) return std::nullopt;
    auto y = s.Number(4);
    if (!y) return std::nullopt;
    month = *first;
    day = *d;
    // Short years are taken literally: "1/2/15" is in the year 15, not 2015.
    year = *y;
  } else {
    return std::nullopt;
  }
  Clock clock;
  // T is accepted after the dashed form only; after a slash date it reaches ReadTime, which finds
  // no digit and fails. When no time follows, the clock stays at 00:00:00.
  if (!(iso && s.Take('T'))) s.SkipSpaces();
  if (!s.Done() && !ReadTime(s, clock)) return std::nullopt;
  s.SkipSpaces();
  if (!s.Done()) return std::nullopt;
  return FromParts(year, month, day, clock.hour, clock.minute, clock.second);
}

DateTime::Civil DateTime::ToCivil() const {
  // Undoes the shift in DayNumber: 0 ticks become day -719'162 of the 1970 count, which is 1
  // January of year 1.
  year_month_day ymd{sys_days{days{ticks_ / TICKS_PER_DAY - EPOCH_DAYS}}};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

int DateTime::Year() const { return ToCivil().year; }
int DateTime::Month() const { return ToCivil().month; }
int DateTime::Day() const { return ToCivil().day; }
int DateTime::Hour() const { return static_cast<int>(ticks_ % TICKS_PER_DAY / (TICKS_PER_SECOND * 3600)); }
// The remainder drops whole hours before minutes are counted: 01:02:05 is 3725 seconds, 125 are
// left after the hour, and 125 / 60 gives 2.
int DateTime::Minute() const { return static_cast<int>(ticks_ % (TICKS_PER_SECOND * 3600) / (TICKS_PER_SECOND * 60)); }
int DateTime::Second() const { return static_cast<int>(ticks_ % (TICKS_PER_SECOND * 60) / TICKS_PER_SECOND); }
DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TICKS_PER_DAY); }

std::string DateTime::ToString() const {
  Civil c = ToCivil();
  int hour = Hour();
  // Hours 0 and 12 are both written as 12, and 15 as 3; the AM or PM marker tells the halves
  // apart.
  int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  // Fractions of a second are not written, so a value that has them reads back through Parse as
  // its whole second.
  return fmt::format("{}/{}/{:04} {}:{:02}:{:02} {}", c.month, c.day, c.year, hour12, Minute(), Second(),
                     hour < 12 ? "AM" : "PM");
}

}  // namespace Korvane::Utils
