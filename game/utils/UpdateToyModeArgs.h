#pragma once
#include "game/comms/BLEConstants.h"
#include "game/utils/GameEventArgs.h"

// Argument of UpdateToyMode: the toy's current mode.
class UpdateToyModeArgs : public GameEventArgs {
 public:
  explicit UpdateToyModeArgs(BLEConstants::Modes mode) : mode(mode) {}

  BLEConstants::Modes mode;
};
