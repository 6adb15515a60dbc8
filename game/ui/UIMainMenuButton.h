#pragma once
#include "engine/core/Component.h"
#include "game/sound/SoundEffects.h"
#include "game/ui/SubMenus.h"

namespace engine {
class Fields;
}

// A main menu button: on its first frame the button on its node gets the action "switch to
// menuToActivate, then play tapSound" (None plays nothing).
class UIMainMenuButton : public engine::Component {
  DODA_COMPONENT(UIMainMenuButton)

 public:
  // The screen the button leads to (set in the scene).
  SubMenus menuToActivate = SubMenus::Home;
  // The sound on tap (set in the scene); None for silence.
  SoundEffects tapSound = SoundEffects::None;
  // Nothing depends on it.
  bool isPaused = false;
  // Leads back to the screen shown before this one instead (a screen reached from several
  // places, such as the shop); menuToActivate when there is none.
  bool backToPrevious = false;

  void Describe(engine::Fields& f) override;
  // First frame: gives the button on this node its action.
  void Start() override;

 private:
  void OnClick();
};
