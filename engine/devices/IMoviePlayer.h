#pragma once
#include <functional>
#include <string>

#include "engine/core/Color.h"

namespace engine {

// The full-screen movie (the splash video): shown over everything until it ends, is cancelled
// or is stopped. Input goes to the movie, not to the app, while it plays.
class IMoviePlayer {
 public:
  // How the user may interrupt the movie.
  enum class ControlMode { Full, Minimal, CancelOnInput, Hidden };
  using Finished = std::function<void()>;

  virtual ~IMoviePlayer() = default;
  // Plays a movie file (a relative path is under the assets folder) on a background colour;
  // onFinished (optional) runs on the main thread once it ended, was cancelled or stopped, or
  // could not be played. A movie already playing is stopped first (its onFinished runs).
  virtual void Play(const std::string& path, Color background, ControlMode mode, Finished onFinished) = 0;
  // Ends the movie now.
  virtual void Stop() = 0;
  virtual bool isPlaying() const = 0;
};

}  // namespace engine
