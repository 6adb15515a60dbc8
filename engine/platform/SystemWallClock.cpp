/*
 * Reads the system clock and breaks it down into local time.
 */
#include "engine/platform/SystemWallClock.h"

#include <chrono>
#include <ctime>

namespace engine {

LocalDateTime SystemWallClock::Now() const {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  if (!localtime_r(&now, &local)) return LocalDateTime{};
  // tm counts years from 1900 and months from 0; a leap second (60) is reported as 59.
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       local.tm_sec < 60 ? local.tm_sec : 59};
}

}  // namespace engine
