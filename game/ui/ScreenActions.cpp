/*
 * Forwards the requests screens make most often to the sound, screen, localisation and toy link
 * singletons, after checking that the one needed is there. A missing manager turns a call into
 * nothing, an empty string or a null pointer, so callers of Link and Screens must test what they
 * get.
 */
#include "game/ui/ScreenActions.h"

#include "game/comms/BLEManager.h"
#include "game/korvane/AnalyticsManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UIManager.h"
#include "korvane/core/AppAddresses.h"

void ScreenActions::PlaySfx(SoundEffects sound) {
  if (sound != SoundEffects::None && SoundManager::HasInstance()) SoundManager::instance()->PlayAudioSFX(sound);
}

void ScreenActions::PlaySfx(const engine::AudioClip* clip) {
  if (clip && SoundManager::HasInstance()) SoundManager::instance()->PlayAudioSFX(clip);
}

void ScreenActions::Goto(SubMenus menu) {
  if (UIManager::HasInstance()) UIManager::instance()->GotoSubMenu(menu);
}

std::string ScreenActions::Localized(LocalizationKeys key) {
  LocalizationManager* localization = LocalizationManager::instance();
  return localization ? localization->GetLocalized(key) : std::string();
}

BLEManager* ScreenActions::Link() { return BLEManager::HasInstance() ? BLEManager::instance() : nullptr; }

UIManager* ScreenActions::Screens() { return UIManager::HasInstance() ? UIManager::instance() : nullptr; }

void ScreenActions::AskToVisitStore() {
  UIManager* screens = Screens();
  if (!screens) return;
  // Only a yes opens the page and sends the purchase report, in that order; a no has an empty
  // callback and changes nothing here.
  screens->ShowDialogConfirmLeaveApp(
      Localized(LocalizationKeys::ID_LeaveAppMsg),
      [] {
        Korvane::Core::AppAddresses::Open(Korvane::Core::AppAddresses::Current().productPage);
        AnalyticsManager::SendProductPurchase();
      },
      nullptr);
}
