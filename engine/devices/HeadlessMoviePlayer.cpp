/*
 * Turns a movie into a timed wait: Play reads the file's length, sets an end time and posts Poll,
 * which reposts itself until that time is reached. The natural end, Stop and a missing engine all
 * go through Finish.
 */
#include "engine/devices/HeadlessMoviePlayer.h"

#include <utility>

#include <fmt/format.h>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/devices/Mp4Duration.h"

namespace engine {

void HeadlessMoviePlayer::Play(const std::string& path, Color, ControlMode, Finished onFinished) {
  if (playing_) Stop();
  Engine* engine = Engine::current();
  std::filesystem::path file(path);
  if (file.is_relative()) file = Resources::root() / file;
  std::optional<double> length = Mp4Duration::Read(file);
  playing_ = true;
  path_ = path;
  onFinished_ = std::move(onFinished);
  uint64_t generation = ++generation_;
  if (!length) {
    Debug::LogError(fmt::format("Movie: cannot play {}", path));
    // A zero length puts the end time at the present, so the first Poll finishes and the caller
    // still gets its callback.
    duration_ = 0;
  } else {
    duration_ = *length;
    Debug::Log(fmt::format("Movie: {} ({:.2f} s)", path, duration_));
  }
  if (!engine) {
    Finish();
    return;
  }
  endTime_ = engine->unscaledTime() + duration_;
  engine->mainThread().Post([this, generation] { Poll(generation); });
}

void HeadlessMoviePlayer::Poll(uint64_t generation) {
  if (!playing_ || generation != generation_) return;
  Engine* engine = Engine::current();
  if (!engine) return;
  // The small slack keeps a rounding error just under the end time from costing another poll.
  if (engine->unscaledTime() + 1e-9 >= endTime_) {
    Finish();
    return;
  }
  engine->mainThread().Post([this, generation] { Poll(generation); });
}

void HeadlessMoviePlayer::Stop() {
  if (playing_) Finish();
}

void HeadlessMoviePlayer::Finish() {
  playing_ = false;
  ++generation_;
  duration_ = 0;
  Debug::Log(fmt::format("Movie: finished {}", path_));
  // Emptied before the call, so the callback runs once and may itself start another movie.
  if (auto done = std::exchange(onFinished_, nullptr)) done();
}

}  // namespace engine
