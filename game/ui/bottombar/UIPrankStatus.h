#pragma once
#include "game/ui/bottombar/UIStatusButton.h"

class GameEventArgs;

// The status bar's prank indicator: on while the toy reports one of the prank modes (bathroom,
// fridge, bed, captive, custom); with hideIfOff it is visible only then. A tap opens the prank
// detail screen on the prank the toy runs (none when it runs no prank).
class UIPrankStatus : public UIStatusButton {
  DODA_COMPONENT(UIPrankStatus)

 protected:
  void Init() override;

 private:
  // A mode report of the toy.
  void OnUpdateToyMode(const GameEventArgs* args);
  void OnTapped();
};
