#pragma once
#include <functional>

#include "korvane/utils/DateTime.h"

namespace Korvane::Utils {

// The phone's local date and time of day. By default it reads the system clock in the local
// time zone; a host or a test sets a source of its own (a virtual date, a fixed day).
class WallClock {
 public:
  using Source = std::function<DateTime()>;

  // The current local date and time.
  static DateTime Now();
  // Today at 00:00:00.
  static DateTime Today() { return Now().Date(); }
  // Reads the time from source from now on (an empty source: back to the system clock).
  static void SetSource(Source source);
  // Reads the time from the system clock again.
  static void ResetSource() { SetSource(nullptr); }
};

}  // namespace Korvane::Utils
