/*
 * Ties the settings screen's controls to SettingsManager and LocalizationManager, which keep the
 * values. Start first loads the stored settings and shows them, and only then adds the listeners,
 * so that opening the screen does not count as user input. Mute also runs the other way:
 * UpdateMuteDisplay reads it from the toggles and stores it, so the toggles must be set before it
 * runs.
 */
#include "game/ui/settings/UISettings.h"

#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include <algorithm>
#include <string>
#include <vector>

#include "game/localization/LocalizationManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/settings/SettingsManager.h"

void UISettings::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("buttonHome", buttonHome)("buttonPrivacy", buttonPrivacy)("buttonUserAgreement", buttonUserAgreement);
  f("dropdownLang", dropdownLang)("toggleMutoOn", toggleMutoOn)("textOn", textOn);
  f("toggleMutoOff", toggleMutoOff)("textOff", textOff)("sliderSFX", sliderSFX)("sliderMusic", sliderMusic);
  f("colorToggleOn", colorToggleOn);
}

void UISettings::Start() {
  engine::Ref<UISettings> self(this);
  if (buttonHome) buttonHome->onClick.AddListener([] {
    if (UIManager::HasInstance()) UIManager::instance()->GotoSubMenu(SubMenus::Home);
    PlayEffect(SoundEffects::MainMenuTap);
  });

  SettingsManager& settings = SettingsManager::instance();
  // Must come before the mute block below: UpdateMuteDisplay writes the shown mute state to the
  // store, so an unloaded default of false would overwrite a stored true.
  settings.Init();
  // The stored values are shown before the handlers exist, so showing them changes nothing.
  if (sliderSFX) sliderSFX->SetValue(settings.volumeSFX);
  if (sliderMusic) sliderMusic->SetValue(settings.volumeMusic);
  if (sliderSFX) sliderSFX->onValueChanged.AddListener([](float value) {
    SettingsManager::instance().SetVolumeSFX(value);
    // The tap is played at the new level, so the user hears it at once.
    PlayEffect(SoundEffects::SBTap);
  });
  if (sliderMusic) sliderMusic->onValueChanged.AddListener([](float value) {
    SettingsManager::instance().SetVolumeMusic(value);
  });

  if (settings.mute) {
    if (toggleMutoOn) toggleMutoOn->SetIsOn(true);
  } else {
    if (toggleMutoOff) toggleMutoOff->SetIsOn(true);
  }
  UpdateMuteDisplay();

  for (auto* button : {&buttonPrivacy, &buttonUserAgreement}) {
    if (*button) (*button)->onClick.AddListener([] { PlayEffect(SoundEffects::SBTap); });
  }

  FillLanguages();

  for (auto* toggle : {&toggleMutoOn, &toggleMutoOff}) {
    if (*toggle) (*toggle)->onValueChanged.AddListener([self](bool on) {
      // Only the toggle that turns on acts, so when the other turns off with it the change is
      // handled once.
      if (self && on) self->UpdateMuteDisplay();
    });
  }
}

void UISettings::FillLanguages() {
  if (!dropdownLang) return;
  dropdownLang->ClearOptions();
  LocalizationManager* localization = LocalizationManager::instance();
  if (!localization) return;
  std::vector<std::string> names;
  for (const LocalizationLanguage* language : localization->languages) {
    // A null language still adds an entry, so that list positions stay equal to indexes into
    // languages: if the third were null, picking the fourth would still give index 3. The handler
    // below skips the null one.
    names.push_back(LocalizationManager::DisplayName(language ? language->name : std::string()));
  }
  dropdownLang->AddOptions(names);
  // The language in use is shown before the handler exists, so showing it switches nothing.
  dropdownLang->SetValueWithoutNotify(std::max(localization->currentLanguageIndex(), 0));
  dropdownLang->onValueChanged.AddListener([](int index) {
    LocalizationManager* localization = LocalizationManager::instance();
    // The manager and the index are checked anew at each pick, since the language list may have
    // changed after the dropdown was filled.
    if (!localization || index < 0 || static_cast<std::size_t>(index) >= localization->languages.size()) return;
    if (const LocalizationLanguage* language = localization->languages[static_cast<std::size_t>(index)]) {
      localization->ChooseLanguage(language->name);
    }
  });
}

void UISettings::UpdateMuteDisplay() {
  if (textOff) textOff->SetColor(toggleMutoOff && toggleMutoOff->isOn() ? colorToggleOn : engine::Color::black());
  if (textOn) textOn->SetColor(toggleMutoOn && toggleMutoOn->isOn() ? colorToggleOn : engine::Color::black());
  SettingsManager::instance().SetMuteOn(toggleMutoOn && toggleMutoOn->isOn());
}
