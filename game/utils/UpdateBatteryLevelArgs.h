#pragma once
#include <cstdint>

#include "game/utils/GameEventArgs.h"

// Argument of UpdateBatteryLevel: the toy's battery level byte exactly as it reported it.
class UpdateBatteryLevelArgs : public GameEventArgs {
 public:
  explicit UpdateBatteryLevelArgs(uint8_t level) : level(level) {}

  uint8_t level;
};
