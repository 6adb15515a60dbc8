#pragma once
#include <functional>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "game/sound/MusicTracks.h"
#include "game/sound/SoundEffects.h"
#include "game/utils/EnumeratedArrayAudioClip.h"
#include "korvane/utils/SingletonComponent.h"

// Plays the sound effects and the music on two audio channels at the volumes the settings
// allow. One effect at a time: a new one cuts the one playing.
class SoundManager : public Korvane::Utils::SingletonComponent<SoundManager> {
  DODA_COMPONENT(SoundManager)
 public:
  SoundManager() = default;
  SoundManager(const SoundManager&) = default;

  // Plays the clip of an effect (None, or an effect without a clip, only stops the current one).
  void PlayAudioSFX(SoundEffects sound);
  // Plays a clip once on the effect channel; nullptr only stops the current effect.
  void PlayAudioSFX(const engine::AudioClip* clip);
  // Plays a music track from its start. completeCallback (may be empty) replaces any earlier
  // one and is called on every frame on which the music channel is silent, until the next
  // PlayAudioMusic replaces it.
  void PlayAudioMusic(MusicTracks musicTrack, bool loop, std::function<void()> completeCallback = {});
  // Re-applies the settings' volumes to both channels.
  void VolumeChanged();
  // Pauses (true) or resumes (false) the music channel.
  void PauseMusic(bool pause);

  // Declares clips, tracks, _audioSFX and _audioMusic.
  void Describe(engine::Fields& f) override;
  void Update() override;

  // One clip per effect and per track (set in the scene); a slot may be empty.
  EnumeratedArrayAudioClip clips{Korvane::Utils::EnumType<SoundEffects>{}};
  EnumeratedArrayAudioClip tracks{Korvane::Utils::EnumType<MusicTracks>{}};

 private:
  engine::Ref<engine::AudioSource> _audioSFX;
  engine::Ref<engine::AudioSource> _audioMusic;
  // Shared so that the per-frame call holds it without copying the callable, while the callback
  // itself may replace it.
  std::shared_ptr<const std::function<void()>> _onDonePlayingMusicCallback;
};
