#pragma once

#include "game/comms/BLEConstants.h"
#include "engine/assets/Sprite.h"
#include "game/ui/bottombar/UIStatusButton.h"

class GameEventArgs;

// The status bar's mode indicator: follows the toy's mode reports, showing the night picture
// for the night mode and the party picture otherwise; with hideIfOff it is visible only while
// the toy runs the party or the night mode, and never while no toy is connected. A tap shows
// the running mode's in-progress screen.
class UIModeStatus : public UIStatusButton {
  DODA_COMPONENT(UIModeStatus)

 public:
  // Icons of the two modes.
  const engine::Sprite* imageModeParty = nullptr;
  const engine::Sprite* imageModeNight = nullptr;

  void Describe(engine::Fields& f) override;

 protected:
  void Init() override;

 private:
  // A mode report of the toy.
  void OnUpdateToyMode(const GameEventArgs* args);
  void OnTapped();

  // The mode the toy last reported (Default when none runs or the toy is lost).
  BLEConstants::Modes _mode = BLEConstants::Modes::Default;
};
