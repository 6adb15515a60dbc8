#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Korvane::Utils {

// A local calendar date and time of day, counted in ticks of 100 ns from 1 January of year 1,
// 00:00:00. The default value (0 ticks) is that zero date, which callers treat as "not set".
// Years run from 1 to 9999.
class DateTime {
 public:
  static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
  static constexpr std::int64_t TICKS_PER_DAY = TICKS_PER_SECOND * 86'400;
  static constexpr int MIN_YEAR = 1;
  static constexpr int MAX_YEAR = 9999;

  constexpr DateTime() = default;
  // A date from its ticks; values outside year 1 to 9999 are clamped into that range.
  explicit DateTime(std::int64_t ticks);

  // The date and time from its parts; nothing when a part is out of range (month 13, 30 February).
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  // Reads the text form that ToString writes, and also "yyyy-MM-dd[ HH:mm[:ss]]" (T allowed
  // between date and time), "M/d/yyyy" without a time and 24-hour times; spaces around are
  // ignored. Nothing when the text is no valid date.
  static std::optional<DateTime> Parse(std::string_view text);

  // True in leap years of the Gregorian calendar.
  static bool IsLeapYear(int year);
  // The number of days of a month (1 to 12) in a year; 0 for a month out of range.
  static int DaysInMonth(int year, int month);

  std::int64_t Ticks() const { return ticks_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  // The same day at 00:00:00.
  DateTime Date() const;

  // The app's text form of a date and time: "M/d/yyyy h:mm:ss AM" ("1/1/2015 12:00:00 AM").
  // The same form is written whatever the phone's locale, so a stored date always reads back.
  std::string ToString() const;

  auto operator<=>(const DateTime&) const = default;

 private:
  struct Civil {
    int year;
    int month;
    int day;
  };
  Civil ToCivil() const;

  std::int64_t ticks_ = 0;
};

}  // namespace Korvane::Utils
