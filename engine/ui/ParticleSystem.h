#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Stands in for a particle effect: it emits nothing, it keeps the playback state an effect
// has — playing, paused or stopped, and the time into its `duration` (wrapping when it loops,
// stopping at the end when it does not) — and a log of the calls it got.
class ParticleSystem : public Component {
  DODA_COMPONENT(ParticleSystem)
 public:
  float duration = 5;
  bool loop = true;
  bool playOnAwake = true;

  // Starts (or resumes) playing; from time 0 when stopped.
  void Play();
  // Holds the effect where it is.
  void Pause();
  // Stops and rewinds.
  void Stop();
  // Advances by `t` seconds at once (from 0 when `restart`) and leaves the effect paused there.
  void Simulate(float t, bool restart = true);
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_; }
  // Seconds into the current cycle.
  float time() const { return time_; }

  // The latest calls in order: "Play", "Stop", "Pause", "Simulate 0.5".
  const std::vector<std::string>& history() const { return history_; }

  void Awake() override;
  void Update() override;
  void Describe(Fields& f) override;

 private:
  void Advance(float dt);
  void Record(std::string line);

  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  std::vector<std::string> history_;
};

}  // namespace engine
