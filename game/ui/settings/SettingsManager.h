#pragma once
#include <string>

#include "korvane/utils/Singleton.h"

// The user's sound settings (music volume, effect volume, mute), kept in the preference store
// under "volumeMusic", "volumeSFX" and "mute".
class SettingsManager : public Korvane::Utils::Singleton<SettingsManager> {
 public:
  SettingsManager() = default;

  // Loads the three settings from the preference store (defaults: 1, 1, off); tells no one.
  void Init();
  // Sets, stores and applies mute; the volumes are kept and only overridden while it is on.
  void SetMuteOn(bool on);
  // Sets, stores and applies the effect volume (0 to 1).
  void SetVolumeSFX(float volume);
  // Sets, stores and applies the music volume (0 to 1).
  void SetVolumeMusic(float volume);
  // The music volume to use now: 0 while muted.
  float GetVolumeMusic() const;
  // The effect volume to use now: 0 while muted.
  float GetVolumeSFX() const;

  float volumeMusic = 1;
  float volumeSFX = 1;
  // Nothing depends on it.
  std::string language = "english";
  bool mute = false;
};
