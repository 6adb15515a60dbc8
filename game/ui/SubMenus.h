#pragma once
#include <cstdint>
#include <string>

#include "engine/serialization/EnumTraits.h"

// The slots of the screen manager: every full screen and dialog of the main scene has one.
// Also reachable as UIManager::SubMenus.
enum class SubMenus : int32_t {
  Home = 0,
  MakeMeSay = 1,
  MakeMeDo = 2,
  More = 3,
  Settings = 4,
  ConnectBLE = 5,
  PrankDetail = 6,
  DialogConfirm = 7,
  Activites = 8,
  DoNotPress = 9,
  Alarm = 10,
  DialogEnterTime = 11,
  Activity = 12,
  Shop = 13,
  Mode = 14,
  BLESettings = 15,
  DialogMessage = 16,
  Debug = 17,
  KissingTime = 18,
  DialogPrankActivateTimer = 19,
  PrankInProgress = 20,
  DialogConfirmLeaveApp = 21,
  DialogMessageIOS = 22,
};

// The slot's name, or its decimal number when it has none.
std::string ToString(SubMenus value);

DODA_ENUM_RANGE(SubMenus, 0, 22);
