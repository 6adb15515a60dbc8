#pragma once
#include <cstdint>
#include <string>

#include "engine/serialization/EnumTraits.h"

// The one list of screen manager slots, in value order (numbered 0, 1, 2 ... from the top): the
// enumeration, its name table and the main scene's slots (tools/assets/make-scenes reads this
// list) are all made from it. The names are the slots' names in scenes and headless targets; a
// name starting with "Dialog" is a dialog, shown over the current screen. Add a slot at the end:
// the numbers order the slides (to a higher slot slides left) and index the scene's slot list.
#define DODA_SUB_MENUS(X) \
  X(Home) \
  X(MakeMeSay) \
  X(MakeMeDo) \
  X(More) \
  X(Settings) \
  X(ConnectBLE) \
  X(PrankDetail) \
  X(DialogConfirm) \
  X(Activites) \
  X(DoNotPress) \
  X(Alarm) \
  X(DialogEnterTime) \
  X(Activity) \
  X(Shop) \
  X(Mode) \
  X(BLESettings) \
  X(DialogMessage) \
  X(Debug) \
  X(KissingTime) \
  X(DialogPrankActivateTimer) \
  X(PrankInProgress) \
  X(DialogConfirmLeaveApp) \
  X(DialogMessageIOS)

// The slots of the screen manager: every full screen and dialog of the main scene has one.
// Also reachable as UIManager::SubMenus.
enum class SubMenus : int32_t {
#define DODA_SUB_MENU(name) name,
  DODA_SUB_MENUS(DODA_SUB_MENU)
#undef DODA_SUB_MENU
};

// The number of slots.
#define DODA_SUB_MENU(name) +1
inline constexpr int kSubMenuCount = 0 DODA_SUB_MENUS(DODA_SUB_MENU);
#undef DODA_SUB_MENU

// The slot's name, or its decimal number when it has none.
std::string ToString(SubMenus value);

DODA_ENUM_RANGE(SubMenus, 0, kSubMenuCount - 1);
