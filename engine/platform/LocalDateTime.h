#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// A date and time of day on the phone's local clock, to the second (no time zone).
struct LocalDateTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;

  // The date-time from its parts; nothing when a part is out of range (month 13, 30 February,
  // hour 24) or the year is outside 1 to 9999.
  static std::optional<LocalDateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                                int second = 0);
  // Seconds since 1970-01-01 00:00:00 of the same calendar (negative before it), and back.
  int64_t ToSeconds() const;
  static LocalDateTime FromSeconds(int64_t seconds);
  // "YYYY-MM-DD HH:MM:SS".
  std::string ToString() const;

  bool operator==(const LocalDateTime&) const = default;
};

}  // namespace engine
