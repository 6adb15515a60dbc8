/*
 * Turns the toy's mode reports into an on or off prank icon and opens the prank detail screen on a
 * tap. No mode is stored here: the tap asks PrankManager for the active prank at that moment,
 * while the icon follows the events. Init connects both.
 */
#include "game/ui/bottombar/UIPrankStatus.h"

#include "game/data/prank/PrankManager.h"
#include "game/ui/UIManager.h"
#include "game/utils/EventManager.h"

void UIPrankStatus::Init() {
  if (hideIfOff) {
    SetVisible(false);
  } else {
    SetIcon(spriteOff);
  }
  OnTap(&UIPrankStatus::OnTapped);
  EventManager::instance().AddListener(GameEventIDs::UpdateToyMode,
                                       GameEventCallback(this, &UIPrankStatus::OnUpdateToyMode));
  // A lost toy runs nothing the app knows of until it reports again.
  EventManager::instance().AddListener(GameEventIDs::BTLEDissconnect,
                                       GameEventCallback(this, "lost", [this](const GameEventArgs*) {
                                         SetIcon(spriteOff);
                                         if (hideIfOff) SetVisible(false);
                                       }));
}

void UIPrankStatus::OnTapped() {
  PrankData* prank = PrankManager::instance().GetActivePrank();
  if (UIManager::HasInstance()) UIManager::instance()->GotoSubMenu(SubMenus::PrankDetail);
  // Sent after the screen change, and also when there is no UIManager. The prank may be null, so
  // listeners must accept an empty selection.
  EventManager::instance().SendEvent(GameEventIDs::SelectPrank, SelectPrankArgs(prank, 0));
  PlayTapSound();
}

void UIPrankStatus::OnUpdateToyMode(const GameEventArgs* args) {
  auto* report = dynamic_cast<const UpdateToyModeArgs*>(args);
  if (!report) return;
  bool on = false;
  switch (report->mode) {
    case BLEConstants::Modes::Bathroom:
    case BLEConstants::Modes::Fridge:
    case BLEConstants::Modes::Bed:
    case BLEConstants::Modes::Captive:
    case BLEConstants::Modes::Custom:
      on = true;
      break;
    // Party and Nighttime end up here too: a change from Fridge to Party turns the icon off.
    default:
      break;
  }
  SetIcon(on ? spriteOn : spriteOff);
  if (hideIfOff) SetVisible(on);
}
