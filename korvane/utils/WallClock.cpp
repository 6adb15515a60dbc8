/*
 * Supplies the current time from a replaceable source, or from the engine's wall clock while none
 * is set.
 */
#include "korvane/utils/WallClock.h"

#include "engine/devices/Devices.h"
#include "engine/platform/IWallClock.h"

namespace Korvane::Utils {

namespace {

WallClock::Source& CurrentSource() {
  static WallClock::Source source;
  return source;
}

DateTime EngineNow() {
  engine::LocalDateTime now = engine::Devices::wallClock()->Now();
  // A reading that FromParts rejects, such as second 60, becomes the zero date.
  return DateTime::FromParts(now.year, now.month, now.day, now.hour, now.minute, now.second).value_or(DateTime());
}

}  // namespace

DateTime WallClock::Now() {
  const Source& source = CurrentSource();
  return source ? source() : EngineNow();
}

// Setting an empty source brings the engine's clock back.
void WallClock::SetSource(Source source) { CurrentSource() = std::move(source); }

}  // namespace Korvane::Utils
