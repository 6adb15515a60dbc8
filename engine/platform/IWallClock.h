#pragma once
#include "engine/platform/LocalDateTime.h"

namespace engine {

// The phone's wall clock: the local date and time of day (alarms, ages, "today").
class IWallClock {
 public:
  virtual ~IWallClock() = default;
  // The current local date and time.
  virtual LocalDateTime Now() const = 0;
};

}  // namespace engine
