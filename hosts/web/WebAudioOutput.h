#pragma once
#include <map>
#include <string>

#include "engine/audio/IAudioOutput.h"

// Sound through Web Audio: each channel a buffer source into a gain node, clips decoded by the
// browser from the packaged files (once each). Playing, pausing and the position are kept
// here on the page's clock, so that they answer at once while a clip is still decoding; a
// browser that holds sound until the first tap starts where the clip has got to.
class WebAudioOutput : public engine::IAudioOutput {
 public:
  Channel OpenChannel(std::string_view name) override;
  void CloseChannel(Channel channel) override;
  void Play(Channel channel, const engine::AudioClip& clip, float volume, bool loop) override;
  void Stop(Channel channel) override;
  void SetPaused(Channel channel, bool paused) override;
  void SetVolume(Channel channel, float volume) override;
  void SetLoop(Channel channel, bool loop) override;
  bool IsPlaying(Channel channel) const override;
  double Position(Channel channel) const override;

 private:
  struct State {
    std::string path;
    double length = 0;
    float volume = 1;
    bool loop = false;
    bool playing = false;
    bool paused = false;
    double started = 0;  // page time at which position 0 was (while not paused)
    double heldAt = 0;   // position while paused
  };
  static double Now();
  double PositionOf(const State& s) const;

  std::map<Channel, State> channels_;
  Channel next_ = 1;
};
