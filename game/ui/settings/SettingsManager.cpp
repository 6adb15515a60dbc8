#include "game/ui/settings/SettingsManager.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/sound/SoundManager.h"

namespace {

// The sound manager is told of a change only when one exists: a setting changed before the
// scene has one needs no re-applying, the next sound picks it up.
void TellSoundManager() {
  if (SoundManager::HasInstance()) SoundManager::instance()->VolumeChanged();
}

// A stored volume, or the default when the stored one is not a volume (not a number, out of 0 to
// 1, or stored as another kind): a damaged or foreign store must not reach the audio channels.
float StoredVolume(const char* key, float defaultValue) {
  if (!engine::PlayerPrefs::HasKey(key)) return defaultValue;
  // A value of another kind reads as the NaN default, so it is caught with the rest.
  const float stored = engine::PlayerPrefs::GetFloat(key, std::nanf(""));
  if (std::isfinite(stored) && stored >= 0.0f && stored <= 1.0f) return stored;
  std::string text;
  for (const auto& entry : engine::PlayerPrefs::Keys()) {
    if (entry.key == key) text = entry.value;
  }
  engine::Debug::LogWarning(
      fmt::format("Settings: the stored {} ({}) is not a volume from 0 to 1; using {}", key, text, defaultValue));
  return defaultValue;
}

}  // namespace

void SettingsManager::Init() {
  mute = engine::PlayerPrefs::GetInt("mute", 0) != 0;
  volumeMusic = StoredVolume("volumeMusic", 1);
  volumeSFX = StoredVolume("volumeSFX", 1);
}

void SettingsManager::SetMuteOn(bool on) {
  mute = on;
  engine::PlayerPrefs::SetInt("mute", on ? 1 : 0);
  TellSoundManager();
}

void SettingsManager::SetVolumeSFX(float volume) {
  volumeSFX = volume;
  engine::PlayerPrefs::SetFloat("volumeSFX", volume);
  TellSoundManager();
}

void SettingsManager::SetVolumeMusic(float volume) {
  volumeMusic = volume;
  engine::PlayerPrefs::SetFloat("volumeMusic", volume);
  TellSoundManager();
}

float SettingsManager::GetVolumeMusic() const { return mute ? 0.0f : volumeMusic; }

float SettingsManager::GetVolumeSFX() const { return mute ? 0.0f : volumeSFX; }
