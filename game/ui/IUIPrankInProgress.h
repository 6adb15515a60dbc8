#pragma once
#include "game/comms/BLEConstants.h"

// What the screen manager needs of the prank-in-progress screen in the PrankInProgress slot.
class IUIPrankInProgress {
 public:
  virtual ~IUIPrankInProgress() = default;
  // Prepares the screen for the prank or mode the toy runs.
  virtual void SetMode(BLEConstants::Modes mode) = 0;
};
