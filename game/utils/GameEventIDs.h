#pragma once
#include <cstdint>
#include <string>

// The events of the game event bus.
enum class GameEventIDs : int32_t {
  ShowBottomBar = 0,
  HideBottomBar = 1,
  SelectPrank = 2,
  RecentPranksUpdated = 3,
  SoundBoardLoaded = 4,
  BTLEConnected = 5,
  BTLEDissconnect = 6,
  BTLEFailedToConnect = 7,
  BTLEStartConnect = 8,
  UpdateToyMode = 9,
  AlarmModeChanged = 10,
  AlarmOff = 11,
  UpdateBatteryLevel = 12,
  ShopCartUpdated = 13,
  ShowCheckout = 14,
  FTUEOver = 15,
  ShowAuthWait = 16,
};

// The event's name, or its decimal number when it has none.
std::string ToString(GameEventIDs value);
