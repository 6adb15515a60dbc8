/*
 * Launches the whole app, opens the settings screen and works its controls as a user would, then
 * checks what follows on the screen, in PlayerPrefs, in SettingsManager and in the recorded audio.
 * Each test calls Open() itself, after writing any preferences the screen should start from.
 * Sounds are read through Effects(), which empties the audio history as it goes, so a result
 * covers just the time since the previous read. The legal pages are looked up through
 * ServiceRegistry rather than through the settings screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/PlayerPrefs.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/UITextLocalizer.h"
#include "game/ui/settings/SettingsManager.h"
#include "game/ui/settings/UISettings.h"
#include "korvane/core/ServiceRegistry.h"
#include "korvane/eula/EULAUIService.h"
#include "korvane/privacy/PrivacyUIService.h"
#include "tests/game/ui/MainSceneFixture.h"

namespace {

// The settings screen of the real main scene, opened from Home once the app has launched.
class UISettingsTest : public MainSceneFixture {
 protected:
  // Preferences a test relies on must be written before this call, because it launches the app.
  // The half second of frames lets the change of screen run before the component is fetched.
  // Clearing the history comes last, which keeps the sounds of launch and navigation out of the
  // first Effects().
  void Open() {
    Launch();
    ui()->GotoSubMenu(SubMenus::Settings);
    engine->RunFor(0.5);
    settings = ui()->GetSubMenu(SubMenus::Settings)->node().GetComponent<UISettings>();
    ASSERT_NE(settings, nullptr);
    audio.ClearHistory();
  }
  // The effects played since the last call, as "Sfx/SBTap volume=0.5".
  std::vector<std::string> Effects() {
    std::vector<std::string> played;
    const std::string prefix = "AudioSFX play ";
    for (const std::string& line : audio.history()) {
      // Searching backwards from position 0 can match only at the start of the line, so this is a
      // starts-with test; lines of other channels or actions are skipped.
      if (line.rfind(prefix, 0) != 0) continue;
      std::string rest = line.substr(prefix.size());
      // Cuts the line before its loop flag. If " loop=" is missing, find() gives npos and the
      // whole rest is kept.
      played.push_back(rest.substr(0, rest.find(" loop=")));
    }
    audio.ClearHistory();
    return played;
  }

  // Not owned: the component belongs to the scene. Null until Open() has run.
  UISettings* settings = nullptr;
};

TEST_F(UISettingsTest, OpensWithTheStoredSettingsAndTheLanguageInUse) {
  engine::PlayerPrefs::SetString("Language", "GER");
  // The two levels differ from each other, so a screen that mixed up the sliders would fail.
  engine::PlayerPrefs::SetFloat("volumeSFX", 0.25f);
  engine::PlayerPrefs::SetFloat("volumeMusic", 0.75f);
  engine::PlayerPrefs::SetInt("mute", 1);
  Open();
  EXPECT_FLOAT_EQ(settings->sliderSFX->value(), 0.25f);
  EXPECT_FLOAT_EQ(settings->sliderMusic->value(), 0.75f);
  EXPECT_TRUE(settings->toggleMutoOn->isOn());
  EXPECT_FALSE(settings->toggleMutoOff->isOn());
  EXPECT_EQ(settings->textOn->color(), settings->colorToggleOn);
  EXPECT_EQ(settings->textOff->color(), engine::Color::black());
  auto* localization = LocalizationManager::instance();
  ASSERT_EQ(settings->dropdownLang->options.size(), localization->languages.size());
  // The fixed count has to be updated together with the list of languages.
  EXPECT_EQ(settings->dropdownLang->options.size(), 25u);
  EXPECT_EQ(settings->dropdownLang->options[static_cast<std::size_t>(settings->dropdownLang->value())].text, "Deutsch")
      << "the stored choice";
  EXPECT_EQ(localization->currentLanguage(), "GER");
  EXPECT_TRUE(Effects().empty()) << "showing the stored values plays no tap";
  EXPECT_EQ(engine::PlayerPrefs::GetFloat("volumeSFX"), 0.25f) << "showing them stores nothing new";
}

// Choosing a language switches the texts on show at once and stores the choice; the legal pages
// (made hidden when the screen opened) stay hidden rather than reloading into view.
TEST_F(UISettingsTest, ChoosingALanguageSwitchesTheTextsAndKeepsTheChoice) {
  Open();
  auto* localization = LocalizationManager::instance();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Language")) << "no choice yet: the phone's language";
  std::vector<const engine::Text*> labels;
  std::vector<UITextLocalizer*> localizers;
  settings->node().GetComponentsInChildren(localizers, true);
  for (auto* localizer : localizers) {
    // The key, not the text, identifies the label, so the same pointer can be read again after its
    // words have changed.
    if (localizer->key == LocalizationKeys::ID_Language) labels.push_back(localizer->node().GetComponent<engine::Text>());
  }
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->text(), "Language");

  // The dropdown is set by index, so the language is looked up by name instead of relying on its
  // place in the list. A value still at -1 means it was not found, and the assertion stops the
  // test before SetValue() gets it.
  int japanese = -1;
  for (std::size_t i = 0; i < localization->languages.size(); ++i) {
    if (localization->languages[i]->name == "Japanese") japanese = static_cast<int>(i);
  }
  ASSERT_GE(japanese, 0);
  settings->dropdownLang->SetValue(japanese);
  EXPECT_EQ(localization->currentLanguage(), "Japanese");
  EXPECT_EQ(engine::PlayerPrefs::GetString("Language"), "Japanese");
  EXPECT_EQ(labels[0]->text(), localization->GetLocalized(LocalizationKeys::ID_Language));
  // The comparison above would also hold if both sides had stayed English; this one shows that the
  // words really changed.
  EXPECT_NE(labels[0]->text(), "Language");
  // Gives the legal pages frames in which to react to the new language before they are checked for
  // being hidden.
  engine->RunFor(0.2);
  using Korvane::Core::ServiceRegistry;
  // The registry hands out the interface, while screen() is reached on the concrete service. A
  // failed cast gives null, which the assertion below catches before anything is dereferenced.
  auto* privacy = dynamic_cast<Korvane::Core::Privacy::PrivacyUIService*>(
      ServiceRegistry::instance().GetService<Korvane::Core::Privacy::IPrivacyUIService>());
  auto* eula = dynamic_cast<Korvane::Core::EULA::EULAUIService*>(
      ServiceRegistry::instance().GetService<Korvane::Core::EULA::IEULAUIService>());
  ASSERT_TRUE(privacy && privacy->screen() && eula && eula->screen());
  EXPECT_FALSE(privacy->screen()->node().activeInHierarchy());
  EXPECT_FALSE(eula->screen()->node().activeInHierarchy());
}

// Each move of the effects slider stores the level and plays the tap at it (silent while
// muted); the music slider stores its level and plays nothing.
TEST_F(UISettingsTest, EffectsSliderTapsAtTheNewLevelAndMusicSliderIsSilent) {
  Open();
  struct Move {
    bool music;
    float value;
    std::vector<std::string> heard;
  };
  // The rows run in order on one open screen. The last row finds the effects slider still at 0.2
  // from the second row, as the music move between them does not touch it.
  const std::vector<Move> moves = {
      {false, 0.5f, {"Sfx/SBTap volume=0.5"}},
      {false, 0.2f, {"Sfx/SBTap volume=0.2"}},
      {true, 0.4f, {}},
      {false, 0.2f, {}},  // no change, no handler
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(testing::Message() << (m.music ? "music " : "effects ") << m.value);
    (m.music ? settings->sliderMusic : settings->sliderSFX)->SetValue(m.value);
    EXPECT_EQ(Effects(), m.heard);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(m.music ? "volumeMusic" : "volumeSFX"), m.value);
  }
  settings->toggleMutoOn->SetIsOn(true);
  // The result is dropped on purpose: it discards anything the mute toggle played, so the next
  // read holds the slider's tap alone.
  Effects();
  settings->sliderSFX->SetValue(0.9f);
  // Muting does not suppress the play call, it only brings the volume to 0, so one entry is
  // expected and not an empty list.
  EXPECT_EQ(Effects(), std::vector<std::string>{"Sfx/SBTap volume=0"}) << "muted: the tap is silent";
  EXPECT_FLOAT_EQ(SettingsManager::instance().volumeSFX, 0.9f) << "the level is kept under mute";
}

TEST_F(UISettingsTest, MutePairSwapsTheLabelColoursAndStoresMute) {
  Open();
  EXPECT_TRUE(settings->toggleMutoOff->isOn()) << "nothing stored: sound on";
  EXPECT_EQ(settings->textOff->color(), settings->colorToggleOn);
  EXPECT_EQ(settings->textOn->color(), engine::Color::black());
  struct Step {
    bool muteOn;
    int stored;
  };
  // Starts from sound on, so each of the three steps is a real change. The last one repeats the
  // first to show that the pair can be switched back.
  for (Step s : {Step{true, 1}, Step{false, 0}, Step{true, 1}}) {
    SCOPED_TRACE(s.muteOn);
    (s.muteOn ? settings->toggleMutoOn : settings->toggleMutoOff)->SetIsOn(true);
    EXPECT_NE(settings->toggleMutoOn->isOn(), settings->toggleMutoOff->isOn()) << "one of the pair at a time";
    EXPECT_EQ(settings->textOn->color(), s.muteOn ? settings->colorToggleOn : engine::Color::black());
    EXPECT_EQ(settings->textOff->color(), s.muteOn ? engine::Color::black() : settings->colorToggleOn);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("mute"), s.stored);
    // The level in effect is 0 under mute and 1 again after it, though no slider moved: mute hides
    // the level without overwriting it.
    EXPECT_EQ(SettingsManager::instance().GetVolumeMusic(), s.muteOn ? 0.0f : 1.0f);
  }
}

// The legal buttons tap and open their pages through the platform layer's services; home
// goes back with the main menu tap.
TEST_F(UISettingsTest, LegalButtonsOpenTheirPagesAndHomeGoesBack) {
  Open();
  auto& registry = Korvane::Core::ServiceRegistry::instance();
  auto* privacy = dynamic_cast<Korvane::Core::Privacy::PrivacyUIService*>(
      registry.GetService<Korvane::Core::Privacy::IPrivacyUIService>());
  auto* eula = dynamic_cast<Korvane::Core::EULA::EULAUIService*>(registry.GetService<Korvane::Core::EULA::IEULAUIService>());
  ASSERT_TRUE(privacy && eula) << "the buttons started the platform layer";
  struct Case {
    engine::Button* button;
    Korvane::Core::UIPolicyWebView* page;
  };
  // The cases call screen() while the list is built, so the services must have been checked for
  // null before this point.
  for (const Case& c : {Case{settings->buttonPrivacy.get(), privacy->screen()},
                        Case{settings->buttonUserAgreement.get(), eula->screen()}}) {
    ASSERT_NE(c.page, nullptr) << "each page's screen was made hidden on the settings screen's first frame";
    // The page exists before its web view does; the view appears only after the button is pressed
    // and some frames have run.
    EXPECT_EQ(c.page->webView(), nullptr);
    c.button->onClick.Invoke();
    EXPECT_EQ(Effects(), std::vector<std::string>{"Sfx/SBTap volume=1"});
    engine->RunFor(0.2);
    ASSERT_NE(c.page->webView(), nullptr);
    EXPECT_TRUE(c.page->node().activeInHierarchy());
    EXPECT_TRUE(c.page->webView()->visibility());
    c.page->buttonExit->onClick.Invoke();
    EXPECT_FALSE(c.page->node().activeInHierarchy());
  }
  settings->buttonHome->onClick.Invoke();
  // Nothing has read the history since the last page's tap, so a single entry also shows that the
  // page's exit button played no effect.
  EXPECT_EQ(Effects(), std::vector<std::string>{"Sfx/MainMenuTap volume=1"});
  engine->RunFor(0.5);
  EXPECT_EQ(ui()->currentMenu(), SubMenus::Home);
}

}  // namespace
