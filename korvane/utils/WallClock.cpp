#include "korvane/utils/WallClock.h"

#include <chrono>
#include <ctime>

namespace Korvane::Utils {

namespace {

WallClock::Source& CurrentSource() {
  static WallClock::Source source;
  return source;
}

DateTime SystemNow() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  if (!localtime_r(&now, &local)) return DateTime();
  auto date = DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                  local.tm_sec < 60 ? local.tm_sec : 59);
  return date.value_or(DateTime());
}

}  // namespace

DateTime WallClock::Now() {
  const Source& source = CurrentSource();
  return source ? source() : SystemNow();
}

void WallClock::SetSource(Source source) { CurrentSource() = std::move(source); }

}  // namespace Korvane::Utils
