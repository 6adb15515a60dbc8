#pragma once
#include <cstdint>
#include <string>

#include "engine/devices/IMoviePlayer.h"

namespace engine {

class Engine;

// The movie player of hosts without a screen: "plays" a movie for its running time (read from
// the file's header) on the engine's unscaled clock, logging "Movie: PATH (S s)" when it starts
// and "Movie: finished PATH" when it ends; a file it cannot read ends at the next frame with an
// error line. Completion is checked once per frame from the engine's main-thread queue.
class HeadlessMoviePlayer : public IMoviePlayer {
 public:
  void Play(const std::string& path, Color background, ControlMode mode, Finished onFinished) override;
  void Stop() override;
  bool isPlaying() const override { return playing_; }
  // The running time of the movie playing (0 when none).
  double duration() const { return duration_; }

 private:
  void Poll(uint64_t generation);
  void Finish();

  bool playing_ = false;
  std::string path_;
  double duration_ = 0;
  double endTime_ = 0;
  uint64_t generation_ = 0;
  Finished onFinished_;
};

}  // namespace engine
