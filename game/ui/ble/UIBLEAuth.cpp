/*
 * Each time it is enabled, sends the toy an authentication request and starts a timed wait that
 * ends in an event.
 */
#include "game/ui/ble/UIBLEAuth.h"

#include "engine/core/Awaitables.h"
#include "game/comms/BLECodes.h"
#include "game/comms/BLEManager.h"
#include "game/utils/EventManager.h"

void UIBLEAuth::OnEnable() {
  // A wait left from an earlier showing would send its ShowAuthWait too early.
  StopAllTasks();
  if (BLEManager::HasInstance()) {
    BLEManager::instance()->SendAuthenticationRequest(
        static_cast<uint8_t>(BLECodes::AuthenticationRequestType::REQUEST_AUTHENTICATION));
  }
  StartTask(WaitForAuth());
}

engine::Task UIBLEAuth::WaitForAuth() {
  co_await engine::Seconds(AUTH_WAIT_TIME);
  EventManager::instance().SendEvent(GameEventIDs::ShowAuthWait);
}
