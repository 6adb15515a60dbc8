#pragma once
#include <string_view>

namespace engine {

struct AudioClip;

// The host's sound output: independent channels, each playing one clip at a time. The desktop
// host mixes them to the sound card; HeadlessAudioOutput only records what each one plays.
// AudioSource components are the game's way to these channels.
class IAudioOutput {
 public:
  using Channel = int;

  virtual ~IAudioOutput() = default;
  // A new, silent channel; `name` labels it in reports (the audio source's node name).
  virtual Channel OpenChannel(std::string_view name) = 0;
  // Stops the channel and forgets it.
  virtual void CloseChannel(Channel channel) = 0;
  // Plays clip from its start (whatever the channel played before stops), unpaused.
  virtual void Play(Channel channel, const AudioClip& clip, float volume, bool loop) = 0;
  // Stops the channel; the next Play starts afresh.
  virtual void Stop(Channel channel) = 0;
  // Holds or resumes the clip at its position; a stopped channel stays stopped.
  virtual void SetPaused(Channel channel, bool paused) = 0;
  // Volume from 0 to 1, applied at once.
  virtual void SetVolume(Channel channel, float volume) = 0;
  // Whether the clip starts over at its end, applied at once.
  virtual void SetLoop(Channel channel, bool loop) = 0;
  // True while a clip sounds: played, not stopped, not paused, and a clip that does not loop
  // has not reached its end.
  virtual bool IsPlaying(Channel channel) const = 0;
  // Seconds into the clip (0 when stopped).
  virtual double Position(Channel channel) const = 0;
};

}  // namespace engine
