#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/IAudioOutput.h"

namespace engine {

// An audio output that makes no sound and records what each channel plays: the clip, volume,
// loop flag and whether it is playing, paused or stopped. Time comes from a clock (by default
// the running engine's realtimeSinceStartup, which is the virtual clock on the headless host),
// so a clip that does not loop ends after its length (AudioClip::length); a clip without a
// length ends at once.
class HeadlessAudioOutput : public IAudioOutput {
 public:
  // `clock`: seconds, never decreasing; empty for the running engine's real time.
  explicit HeadlessAudioOutput(std::function<double()> clock = {});

  Channel OpenChannel(std::string_view name) override;
  void CloseChannel(Channel channel) override;
  void Play(Channel channel, const AudioClip& clip, float volume, bool loop) override;
  void Stop(Channel channel) override;
  void SetPaused(Channel channel, bool paused) override;
  void SetVolume(Channel channel, float volume) override;
  void SetLoop(Channel channel, bool loop) override;
  bool IsPlaying(Channel channel) const override;
  double Position(Channel channel) const override;

  // One channel's state: "Sfx/PopUp volume=1 loop=false playing" (or "paused", "stopped"; the
  // clip reads "none" before anything was played). Empty for an unknown channel.
  std::string Snapshot(Channel channel) const;
  // The state of the first open channel with that name; empty when there is none.
  std::string Snapshot(std::string_view name) const;
  // Every open channel in opening order: "AudioSFX: Sfx/PopUp volume=1 loop=false playing".
  std::vector<std::string> Report() const;
  // How many history lines are kept (the oldest go first).
  static constexpr std::size_t kHistoryLimit = 256;

  // The latest plays, stops, pauses and resumes, in order: "AudioSFX play Sfx/PopUp volume=1
  // loop=false", "AudioSFX stop", "AudioSFX pause", "AudioSFX resume".
  const std::vector<std::string>& history() const { return history_; }
  // Forgets the history (the channels stay).
  void ClearHistory() { history_.clear(); }

 private:
  struct State {
    std::string name;
    std::string clip;  // empty: none yet
    float length = 0;
    float volume = 1;
    bool loop = false;
    bool playing = false;  // played and not stopped (a finished clip is told apart by position)
    bool paused = false;
    double startedAt = 0;      // clock time at which the clip's position was 0
    double pausedPosition = 0;  // the position while paused
  };

  double Now() const;
  double RawPosition(const State& s) const;
  bool Sounds(const State& s) const;
  State* Find(Channel channel);
  const State* Find(Channel channel) const;
  std::string Describe(const State& s) const;
  void Note(const State& s, std::string_view what);

  std::function<double()> clock_;
  std::map<Channel, State> channels_;
  Channel next_ = 1;
  std::vector<std::string> history_;
};

}  // namespace engine
