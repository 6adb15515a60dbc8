/*
 * Checks how volumes, mute and language pass between the settings singleton and the PlayerPrefs
 * store. Each test starts from an empty store and a fresh instance, calls Init to load what is
 * stored, and then compares three views: the public fields, the getters that take mute into
 * account, and the store itself. The last two tests write to the store directly and call Init
 * again on the same instance, so they also show that a repeated Init replaces the values loaded
 * earlier.
 */
#include "game/ui/settings/SettingsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"

#include "engine/platform/PlayerPrefs.h"

namespace {

// Both the store and the singleton outlive a single test, so they are cleared before and after
// each one. Without that, a volume stored by one test would show up as a default in the next.
class SettingsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PlayerPrefs::DeleteAll();
    SettingsManager::ResetInstanceForTests();
  }
  void TearDown() override {
    SettingsManager::ResetInstanceForTests();
    engine::PlayerPrefs::DeleteAll();
  }
};

TEST_F(SettingsManagerTest, DefaultsWithNothingStored) {
  SettingsManager& settings = SettingsManager::instance();
  settings.Init();
  EXPECT_EQ(settings.GetVolumeMusic(), 1.0f);
  EXPECT_EQ(settings.GetVolumeSFX(), 1.0f);
  EXPECT_FALSE(settings.mute);
  EXPECT_EQ(settings.language, "english");
}

TEST_F(SettingsManagerTest, MuteOverridesTheStoredVolumesWithoutChangingThem) {
  SettingsManager& settings = SettingsManager::instance();
  settings.Init();
  settings.SetVolumeMusic(0.3f);
  settings.SetVolumeSFX(0.6f);
  settings.SetMuteOn(true);
  EXPECT_EQ(settings.GetVolumeMusic(), 0.0f);
  EXPECT_EQ(settings.GetVolumeSFX(), 0.0f);
  // The field keeps 0.3 while the getter gives 0. Mute is applied on reading, which is why
  // switching it off can bring the old level back.
  EXPECT_EQ(settings.volumeMusic, 0.3f);
  EXPECT_EQ(engine::PlayerPrefs::GetFloat("volumeSFX"), 0.6f);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("mute"), 1);
  settings.SetMuteOn(false);
  EXPECT_EQ(settings.GetVolumeMusic(), 0.3f);
  EXPECT_EQ(settings.GetVolumeSFX(), 0.6f);
  // The fallback of 7 tells a stored 0 from a missing key: if SetMuteOn(false) had deleted the
  // entry, this would read 7.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("mute", 7), 0);
}

TEST_F(SettingsManagerTest, InitReadsTheStoredSettings) {
  struct Case {
    int mute;
    bool muted;
  };
  // Mute is stored as an integer and any non-zero number counts as on, hence the -3 case. The
  // instance is not reset between cases, so each Init has to overwrite the mute flag of the case
  // before.
  for (Case c : {Case{0, false}, Case{1, true}, Case{-3, true}}) {
    engine::PlayerPrefs::SetInt("mute", c.mute);
    engine::PlayerPrefs::SetFloat("volumeMusic", 0.25f);
    engine::PlayerPrefs::SetFloat("volumeSFX", 0.5f);
    SettingsManager& settings = SettingsManager::instance();
    settings.Init();
    EXPECT_EQ(settings.mute, c.muted) << c.mute;
    EXPECT_EQ(settings.volumeMusic, 0.25f);
    EXPECT_EQ(settings.volumeSFX, 0.5f);
  }
  // A value of another type reads as absent.
  engine::PlayerPrefs::SetString("volumeMusic", "loud");
  SettingsManager::instance().Init();
  // The loop left 0.25 in this field, so reading 1 shows that Init puts the default back and does
  // not keep the old value.
  EXPECT_EQ(SettingsManager::instance().volumeMusic, 1.0f);
}

TEST_F(SettingsManagerTest, StoredVolumesThatAreNoVolumesFallBackToTheDefaults) {
  struct Case {
    const char* what;
    // Writes the case's value under the given key. A function is used because the cases differ in
    // stored type as well as in value.
    std::function<void(const char* key)> store;
    float volume;
  };
  const Case cases[] = {
      {"in range", [](const char* k) { engine::PlayerPrefs::SetFloat(k, 0.4f); }, 0.4f},
      {"zero", [](const char* k) { engine::PlayerPrefs::SetFloat(k, 0.0f); }, 0.0f},
      {"not a number", [](const char* k) { engine::PlayerPrefs::SetFloat(k, std::nanf("")); }, 1.0f},
      {"infinite", [](const char* k) { engine::PlayerPrefs::SetFloat(k, HUGE_VALF); }, 1.0f},
      {"above one", [](const char* k) { engine::PlayerPrefs::SetFloat(k, 1.5f); }, 1.0f},
      {"below zero", [](const char* k) { engine::PlayerPrefs::SetFloat(k, -0.1f); }, 1.0f},
      {"stored as text", [](const char* k) { engine::PlayerPrefs::SetString(k, "loud"); }, 1.0f},
      {"stored as an integer", [](const char* k) { engine::PlayerPrefs::SetInt(k, 0); }, 1.0f},
  };
  std::vector<std::string> warnings;
  engine::Subscription capture = engine::Debug::OnLogMessage(
      [&](std::string_view message, std::string_view, engine::LogType type) {
        // Other log types are ignored, so the counts below concern warnings alone. The text is
        // copied into a string because the view need not outlive the callback.
        if (type == engine::LogType::Warning) warnings.emplace_back(message);
      });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    warnings.clear();
    engine::PlayerPrefs::DeleteAll();
    c.store("volumeMusic");
    c.store("volumeSFX");
    SettingsManager& settings = SettingsManager::instance();
    settings.Init();
    EXPECT_EQ(settings.GetVolumeMusic(), c.volume);
    EXPECT_EQ(settings.GetVolumeSFX(), c.volume);
    // An expected 1 marks the cases that fall back, since no case stores a valid 1. Those give one
    // warning for each of the two keys; 0.4 and 0 are accepted and give none.
    EXPECT_EQ(warnings.size(), c.volume == 1.0f ? 2u : 0u);
  }
  // The list is cleared at the start of each case, so it now holds the warnings of the last one,
  // the integer 0. A float 0 is a valid volume, but the same number stored as an integer is
  // refused.
  EXPECT_EQ(warnings.at(0), "Settings: the stored volumeMusic (0) is not a volume from 0 to 1; using 1")
      << "an integer 0 is no stored volume";
}

}  // namespace
