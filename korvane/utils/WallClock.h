#pragma once
#include <functional>

#include "korvane/utils/DateTime.h"

namespace Korvane::Utils {

// The phone's local date and time of day as a DateTime. By default it reads the engine's wall
// clock (engine::Devices::wallClock(): the host's clock, or the headless one); a source set
// here takes its place.
class WallClock {
 public:
  using Source = std::function<DateTime()>;

  // The current local date and time.
  static DateTime Now();
  // Today at 00:00:00.
  static DateTime Today() { return Now().Date(); }
  // Reads the time from source from now on (an empty source: the engine's wall clock again).
  static void SetSource(Source source);
  // Reads the engine's wall clock again.
  static void ResetSource() { SetSource(nullptr); }
};

}  // namespace Korvane::Utils
