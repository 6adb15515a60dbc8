/*
 * Maps each event id to its enumerator's name as text.
 */
#include "game/utils/GameEventIDs.h"

std::string ToString(GameEventIDs value) {
  // There is no default case, so a compiler that checks switches over enumerations can warn when a
  // new id is not handled here. A new event needs a line here as well as in the enumeration.
  switch (value) {
    case GameEventIDs::ShowBottomBar: return "ShowBottomBar";
    case GameEventIDs::HideBottomBar: return "HideBottomBar";
    case GameEventIDs::SelectPrank: return "SelectPrank";
    case GameEventIDs::RecentPranksUpdated: return "RecentPranksUpdated";
    case GameEventIDs::SoundBoardLoaded: return "SoundBoardLoaded";
    case GameEventIDs::BTLEConnected: return "BTLEConnected";
    // The text repeats the enumerator's own spelling, so the two can be searched for together.
    case GameEventIDs::BTLEDissconnect: return "BTLEDissconnect";
    case GameEventIDs::BTLEFailedToConnect: return "BTLEFailedToConnect";
    case GameEventIDs::BTLEStartConnect: return "BTLEStartConnect";
    case GameEventIDs::UpdateToyMode: return "UpdateToyMode";
    case GameEventIDs::AlarmModeChanged: return "AlarmModeChanged";
    case GameEventIDs::AlarmOff: return "AlarmOff";
    case GameEventIDs::UpdateBatteryLevel: return "UpdateBatteryLevel";
    case GameEventIDs::ShopCartUpdated: return "ShopCartUpdated";
    case GameEventIDs::ShowCheckout: return "ShowCheckout";
    case GameEventIDs::FTUEOver: return "FTUEOver";
    case GameEventIDs::ShowAuthWait: return "ShowAuthWait";
  }
  // Reached only by a value outside the enumeration: 17 cast to GameEventIDs gives "17".
  return std::to_string(static_cast<int32_t>(value));
}
