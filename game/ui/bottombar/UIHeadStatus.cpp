/*
 * Sets the icon from the connection events and sends a tap to the pairing screen while the toy is
 * not yet paired.
 */
#include "game/ui/bottombar/UIHeadStatus.h"

#include "game/comms/BLEManager.h"
#include "game/ui/UIManager.h"
#include "game/utils/EventManager.h"

namespace {

// HasInstance comes first, so instance() is not used without a BLEManager; ToyPaired relies on
// this test too.
bool ToyConnected() { return BLEManager::HasInstance() && BLEManager::instance()->IsConnectedToToy(); }

// Connected and accepted: a link that is up but not yet authenticated still needs the pairing flow.
bool ToyPaired() { return ToyConnected() && BLEManager::instance()->IsAuthenticated(); }

}  // namespace

void UIHeadStatus::Init() {
  OnTap(&UIHeadStatus::OnTapped);
  EventManager& events = EventManager::instance();
  events.AddListener(GameEventIDs::BTLEConnected,
                     GameEventCallback(this, "on", [this](const GameEventArgs*) { SetIcon(spriteOn); }));
  events.AddListener(GameEventIDs::BTLEDissconnect,
                     GameEventCallback(this, "off", [this](const GameEventArgs*) { SetIcon(spriteOff); }));
  // The toy may have connected before this first frame; without this line the off icon from Start
  // would stay until the next BTLEConnected.
  if (ToyConnected()) SetIcon(spriteOn);
}

void UIHeadStatus::OnTapped() {
  if (!ToyPaired() && UIManager::HasInstance()) UIManager::instance()->GotoSubMenu(SubMenus::BLESettings);
  PlayTapSound();
}
