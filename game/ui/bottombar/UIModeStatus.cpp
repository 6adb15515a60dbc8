/*
 * Keeps the last reported mode in _mode, the state shared between the toy's events and the tap. A
 * report or a lost connection writes it and redraws the icon; OnTapped reads it to choose the
 * screen. Init connects both sides.
 */
#include "game/ui/bottombar/UIModeStatus.h"

#include "game/ui/UIManager.h"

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
    // The base class has just set spriteOff; a button that stays visible shows the party picture
    // as its idle look instead.
    SetIcon(imageModeParty);
  }
  OnTap(&UIModeStatus::OnTapped);
  EventManager::instance().AddListener(GameEventIDs::UpdateToyMode,
                                       GameEventCallback(this, &UIModeStatus::OnUpdateToyMode));
  // A lost toy runs nothing the app knows of until it reports again.
  EventManager::instance().AddListener(GameEventIDs::BTLEDissconnect,
                                       GameEventCallback(this, "lost", [this](const GameEventArgs*) {
                                         _mode = BLEConstants::Modes::Default;
                                         SetIcon(imageModeParty);
                                         if (hideIfOff) SetVisible(false);
                                       }));
}

void UIModeStatus::OnTapped() {
  PlayTapSound();
  // The sound plays on every tap, but outside the party and night modes nothing opens.
  if (_mode != BLEConstants::Modes::Party && _mode != BLEConstants::Modes::Nighttime) return;
  if (UIManager::HasInstance()) UIManager::instance()->ShowToyMode(_mode);
}

void UIModeStatus::OnUpdateToyMode(const GameEventArgs* args) {
  auto* report = dynamic_cast<const UpdateToyModeArgs*>(args);
  // Null or foreign args give null here and leave mode, icon and visibility as they were.
  if (!report) return;
  const BLEConstants::Modes mode = report->mode;
  _mode = mode;
  SetIcon(mode == BLEConstants::Modes::Nighttime ? imageModeNight : imageModeParty);
  if (hideIfOff) SetVisible(mode == BLEConstants::Modes::Party || mode == BLEConstants::Modes::Nighttime);
}
