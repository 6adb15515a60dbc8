/*
 * Shows the toy's last reported mode as one of two pictures; the icon is set even when the button
 * is about to be hidden.
 */
#include "game/ui/bottombar/UIModeStatus.h"

#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/utils/EventManager.h"

void UIModeStatus::Describe(engine::Fields& f) {
  UIStatusButton::Describe(f);
  f("imageModeParty", imageModeParty)("imageModeNight", imageModeNight);
}

void UIModeStatus::Init() {
  if (hideIfOff) {
    SetVisible(false);
  } else {
    // Replaces the off picture that Start has just set, as this button has no off state of its
    // own.
    SetIcon(imageModeParty);
  }
  EventManager::instance().AddListener(GameEventIDs::UpdateToyMode,
                                       GameEventCallback(this, &UIModeStatus::OnUpdateToyMode));
}

void UIModeStatus::OnUpdateToyMode(const GameEventArgs* args) {
  auto* report = dynamic_cast<const UpdateToyModeArgs*>(args);
  if (!report) return;
  const BLEConstants::Modes mode = report->mode;
  // A fridge report, for example, picks the party picture, but with hideIfOff the next line hides
  // the button.
  SetIcon(mode == BLEConstants::Modes::Nighttime ? imageModeNight : imageModeParty);
  if (hideIfOff) SetVisible(mode == BLEConstants::Modes::Party || mode == BLEConstants::Modes::Nighttime);
}
