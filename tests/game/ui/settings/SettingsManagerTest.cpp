#include "game/ui/settings/SettingsManager.h"

#include <gtest/gtest.h>

#include "engine/platform/PlayerPrefs.h"

namespace {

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
  EXPECT_EQ(settings.volumeMusic, 0.3f);
  EXPECT_EQ(engine::PlayerPrefs::GetFloat("volumeSFX"), 0.6f);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("mute"), 1);
  settings.SetMuteOn(false);
  EXPECT_EQ(settings.GetVolumeMusic(), 0.3f);
  EXPECT_EQ(settings.GetVolumeSFX(), 0.6f);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("mute", 7), 0);
}

TEST_F(SettingsManagerTest, InitReadsTheStoredSettings) {
  struct Case {
    int mute;
    bool muted;
  };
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
  EXPECT_EQ(SettingsManager::instance().volumeMusic, 1.0f);
}

}  // namespace
