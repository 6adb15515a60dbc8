#pragma once
#include <string>

#include "engine/audio/IAudioOutput.h"
#include "engine/core/Component.h"

namespace engine {

struct AudioClip;

// Plays one clip at a time on a channel of the host's audio output (Devices::audio()). The
// channel is opened on first use, named after the node, and closed with the component.
// Nothing plays until Play is called; deactivating the node stops the clip.
class AudioSource : public Component {
  DODA_DESCRIBED_COMPONENT(AudioSource)
 public:
  AudioSource() = default;
  ~AudioSource() override;

  // The clip that Play plays; changing it stops the one playing.
  const AudioClip* clip() const { return clip_; }
  void SetClip(const AudioClip* clip);
  // Volume from 0 to 1 (other values are clamped), applied at once.
  float volume() const { return volume_; }
  void SetVolume(float volume);
  // Whether the clip starts over at its end, applied at once.
  bool loop() const { return loop_; }
  void SetLoop(bool loop);

  // Plays the clip from its start; nothing happens without a clip or while the component is
  // not active and enabled (a warning then).
  void Play();
  // Stops the clip.
  void Stop();
  // Holds the clip at its position; isPlaying is false while it is held.
  void Pause();
  // Goes on from where Pause held it.
  void UnPause();
  // True while the clip sounds (not stopped, not paused, not at the end of a clip that does
  // not loop).
  bool isPlaying() const;
  // Seconds into the clip.
  double time() const;
  // The state as hosts report it: "Sfx/PopUp volume=1 loop=false playing" (or "paused",
  // "stopped"; the clip reads "none" when there is none).
  std::string Snapshot() const;

  // Declares clip, volume and loop.
  void Describe(Fields& f) override;
  void OnDisable() override;

 private:
  // The channel on the current output, opened when missing or when the output changed.
  IAudioOutput::Channel Channel();
  // The output holding this source's channel while it is still the current one; a swapped-out
  // output (which may be gone) is forgotten, and nothing plays on the new one yet.
  IAudioOutput* Current();

  const AudioClip* clip_ = nullptr;
  float volume_ = 1;
  bool loop_ = false;
  bool paused_ = false;
  IAudioOutput* output_ = nullptr;
  IAudioOutput::Channel channel_ = 0;
};

}  // namespace engine
