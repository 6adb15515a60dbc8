#pragma once

#include "game/comms/BLEConstants.h"

// What the screen manager needs of the pairing screen in the BLESettings slot.
class IUIBLESettings {
 public:
  virtual ~IUIBLESettings() = default;
  // A connected toy was lost: the screen switches to its disconnected state and shows itself.
  virtual void ToyDisconnected() = 0;
  // The toy reported what it runs while this screen is up: true when the screen takes the
  // report (it tells the user and its OK button leads on), so that no other screen replaces it.
  // lostWhileBusy: something ran on the toy when the previous link was lost.
  virtual bool HoldToyReport(BLEConstants::Modes mode, bool lostWhileBusy) = 0;
};
