#include "game/ui/settings/SettingsManager.h"

#include "engine/platform/PlayerPrefs.h"
#include "game/sound/SoundManager.h"

namespace {

// The sound manager is told of a change only when one exists: a setting changed before the
// scene has one needs no re-applying, the next sound picks it up.
void TellSoundManager() {
  if (SoundManager::HasInstance()) SoundManager::instance()->VolumeChanged();
}

}  // namespace

void SettingsManager::Init() {
  mute = engine::PlayerPrefs::GetInt("mute", 0) != 0;
  volumeMusic = engine::PlayerPrefs::GetFloat("volumeMusic", 1);
  volumeSFX = engine::PlayerPrefs::GetFloat("volumeSFX", 1);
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
