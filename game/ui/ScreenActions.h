#pragma once
#include <string>

#include "game/localization/LocalizationKeys.h"
#include "game/sound/SoundEffects.h"
#include "game/ui/SubMenus.h"

namespace engine {
struct AudioClip;
}
class BLEManager;
class UIManager;

// What screens and their parts reach most often, each a no-op (or empty) while the manager
// behind it does not exist, so that screens work in partial test scenes too.
class ScreenActions {
 public:
  // Plays a sound effect on the effects channel (None: silence).
  static void PlaySfx(SoundEffects sound);
  // Plays a clip on the effects channel (null: nothing).
  static void PlaySfx(const engine::AudioClip* clip);
  // Switches full screens through the screen manager.
  static void Goto(SubMenus menu);
  // The text of a key in the current language.
  static std::string Localized(LocalizationKeys key);
  // The toy link, or nullptr.
  static BLEManager* Link();
  // The screen manager, or nullptr.
  static UIManager* Screens();
  // Asks whether to leave the app for the toy's web page; yes opens it and reports a purchase.
  static void AskToVisitStore();
};

// The short names screen code calls them by.
inline void PlaySfx(SoundEffects sound) { ScreenActions::PlaySfx(sound); }
inline std::string Localized(LocalizationKeys key) { return ScreenActions::Localized(key); }
inline UIManager* Screens() { return ScreenActions::Screens(); }
