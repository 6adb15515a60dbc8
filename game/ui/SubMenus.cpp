/*
 * Turns a screen slot's value into text through one switch over the enumerators, with the number
 * as the fallback.
 */
#include "game/ui/SubMenus.h"

std::string ToString(SubMenus value) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point out a
  // slot added to the enum but not here.
  switch (value) {
    case SubMenus::Home: return "Home";
    case SubMenus::MakeMeSay: return "MakeMeSay";
    case SubMenus::MakeMeDo: return "MakeMeDo";
    case SubMenus::More: return "More";
    case SubMenus::Settings: return "Settings";
    case SubMenus::ConnectBLE: return "ConnectBLE";
    case SubMenus::PrankDetail: return "PrankDetail";
    case SubMenus::DialogConfirm: return "DialogConfirm";
    // The text follows the enumerator's spelling letter for letter.
    case SubMenus::Activites: return "Activites";
    case SubMenus::DoNotPress: return "DoNotPress";
    case SubMenus::Alarm: return "Alarm";
    case SubMenus::DialogEnterTime: return "DialogEnterTime";
    case SubMenus::Activity: return "Activity";
    case SubMenus::Shop: return "Shop";
    case SubMenus::Mode: return "Mode";
    case SubMenus::BLESettings: return "BLESettings";
    case SubMenus::DialogMessage: return "DialogMessage";
    case SubMenus::Debug: return "Debug";
    case SubMenus::KissingTime: return "KissingTime";
    case SubMenus::DialogPrankActivateTimer: return "DialogPrankActivateTimer";
    case SubMenus::PrankInProgress: return "PrankInProgress";
    case SubMenus::DialogConfirmLeaveApp: return "DialogConfirmLeaveApp";
    case SubMenus::DialogMessageIOS: return "DialogMessageIOS";
  }
  // Reached for values outside the enumerators: one cast from 23 gives "23".
  return std::to_string(static_cast<int32_t>(value));
}
