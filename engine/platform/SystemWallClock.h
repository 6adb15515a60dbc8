#pragma once
#include "engine/platform/IWallClock.h"

namespace engine {

// The wall clock of the machine the app runs on, in its local time zone (desktop hosts).
class SystemWallClock : public IWallClock {
 public:
  LocalDateTime Now() const override;
};

}  // namespace engine
