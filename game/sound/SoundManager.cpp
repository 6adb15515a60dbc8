/*
 * Drives one audio channel for effects and one for music; to play, a channel is stopped, given its
 * clip and the settings' volume, and started. Update polls the music channel and runs the stored
 * callback when it is silent, so the end of a track is noticed on a frame.
 */
#include "game/sound/SoundManager.h"

#include "engine/core/Debug.h"
#include "engine/serialization/Fields.h"
#include "game/ui/settings/SettingsManager.h"

void SoundManager::Describe(engine::Fields& f) {
  f("clips", clips, engine::IndexedBy<SoundEffects>{})("tracks", tracks, engine::IndexedBy<MusicTracks>{});
  f("_audioSFX", _audioSFX)("_audioMusic", _audioMusic);
}

void SoundManager::PlayAudioSFX(SoundEffects sound) { PlayAudioSFX(clips[sound]); }

void SoundManager::PlayAudioSFX(const engine::AudioClip* clip) {
  DODA_FAIL_COND_MSG(!_audioSFX, "SoundManager: no effect channel (_audioSFX)");
  // Comes before the null test, so that a null clip still silences the current effect.
  _audioSFX->Stop();
  if (!clip) return;
  _audioSFX->SetClip(clip);
  _audioSFX->SetVolume(SettingsManager::instance().GetVolumeSFX());
  _audioSFX->SetLoop(false);
  _audioSFX->Play();
}

void SoundManager::PlayAudioMusic(MusicTracks musicTrack, bool loop, std::function<void()> completeCallback) {
  // Stored before the channel check, so the callback is replaced even when there is no music
  // channel; Update then treats the absent channel as silent and still calls it.
  _onDonePlayingMusicCallback =
      completeCallback ? std::make_shared<const std::function<void()>>(std::move(completeCallback)) : nullptr;
  DODA_FAIL_COND_MSG(!_audioMusic, "SoundManager: no music channel (_audioMusic)");
  _audioMusic->Stop();
  _audioMusic->SetClip(tracks[musicTrack]);
  _audioMusic->SetLoop(loop);
  _audioMusic->SetVolume(SettingsManager::instance().GetVolumeMusic());
  _audioMusic->Play();
}

void SoundManager::Update() {
  if (!_onDonePlayingMusicCallback) return;
  if (_audioMusic && _audioMusic->isPlaying()) return;
  // Held here: the callback usually starts the next track, which replaces the stored one.
  auto callback = _onDonePlayingMusicCallback;
  (*callback)();
}

void SoundManager::VolumeChanged() {
  const SettingsManager& settings = SettingsManager::instance();
  if (_audioSFX) _audioSFX->SetVolume(settings.GetVolumeSFX());
  if (_audioMusic) _audioMusic->SetVolume(settings.GetVolumeMusic());
}

void SoundManager::PauseMusic(bool pause) {
  if (!_audioMusic) return;
  if (pause) {
    _audioMusic->Pause();
  } else {
    _audioMusic->UnPause();
  }
}
