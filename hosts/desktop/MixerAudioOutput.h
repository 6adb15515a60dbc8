#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/IAudioOutput.h"

struct Mix_Chunk;

// The sound of the desktop host on SDL2_mixer: each channel of the app (the effect channel,
// the music channel, ...) is a mixer channel of its own, playing clips decoded whole
// (Mix_LoadWAV: WAV, OGG, MP3) and kept by file. The volume is the channel's, applied at once.
// Positions are kept on the host's clock. Loop changes on a clip that plays take effect as
// SDL_mixer allows: switched off, the clip ends at the end of its current pass; switched on,
// it starts over when it reaches its end (Update, once a frame). Mix_OpenAudio must have
// succeeded. Once nothing has been heard for kCloseAfter seconds (nothing plays, or only paused
// channels and muted music that loops) the device is closed, so that its thread no longer wakes for every
// buffer of silence; the next sound opens it again, and muted music that loops starts over.
class MixerAudioOutput : public engine::IAudioOutput {
 public:
  static constexpr double kCloseAfter = 2;

  // now: the host's real seconds; chunkSamples: the buffer the device was opened with.
  explicit MixerAudioOutput(std::function<double()> now, int chunkSamples = 1024);
  ~MixerAudioOutput() override;
  MixerAudioOutput(const MixerAudioOutput&) = delete;
  MixerAudioOutput& operator=(const MixerAudioOutput&) = delete;

  Channel OpenChannel(std::string_view name) override;
  void CloseChannel(Channel channel) override;
  void Play(Channel channel, const engine::AudioClip& clip, float volume, bool loop) override;
  void Stop(Channel channel) override;
  void SetPaused(Channel channel, bool paused) override;
  void SetVolume(Channel channel, float volume) override;
  void SetLoop(Channel channel, bool loop) override;
  bool IsPlaying(Channel channel) const override;
  double Position(Channel channel) const override;

  // Restarts clips whose loop was switched on while they played once they end, and closes the
  // device once nothing is heard (once a frame).
  void Update();
  // Seconds until Update next has something to do (a clip's end, the device's close); infinity
  // when nothing.
  double SecondsToNextDue() const;
  // True while the audio device is open.
  bool deviceOpen() const { return open_; }
  // Plays samples in the device's format (interleaved signed 16-bit at its rate and channel
  // count, Mix_QuerySpec) on a channel, once; the channel keeps them while it needs them.
  void PlaySamples(Channel channel, std::vector<int16_t> pcm);

 private:
  struct State {
    std::string name;
    int mixer = -1;  // the SDL_mixer channel
    Mix_Chunk* chunk = nullptr;
    double length = 0;
    float volume = 1;
    bool loop = false;
    bool playing = false;
    bool paused = false;
    double startedAt = 0;
    double pausedPosition = 0;
    // Samples played by PlaySamples and the chunk over them.
    std::vector<int16_t> samples;
    Mix_Chunk* samplesChunk = nullptr;
  };
  void FreeSamples(State& s);

  Mix_Chunk* Load(const engine::AudioClip& clip);
  State* Find(Channel channel);
  const State* Find(Channel channel) const;
  void Start(State& s);
  // Something can be heard on this channel now.
  bool Audible(const State& s) const;
  // Opens the device again after an idle close; false (an error line) when it cannot.
  bool EnsureOpen();
  void CloseDevice();

  std::function<double()> now_;
  std::map<Channel, State> channels_;
  std::map<std::string, Mix_Chunk*> chunks_;
  Channel next_ = 1;
  int mixerChannels_ = 0;
  // The device's format, to open it again as it was.
  int frequency_ = 0;
  uint16_t format_ = 0;
  int deviceChannels_ = 0;
  int chunkSamples_;
  bool open_ = true;
  // Since when nothing was heard (negative: something is).
  double quietSince_ = -1;
};
