#pragma once
#include <cstdint>
#include <string>

#include "engine/devices/IMoviePlayer.h"

// The full-screen movie in the browser's own <video> element over the canvas, on the movie's
// background colour. It starts muted (browsers refuse sound before the first tap); a tap
// cancels it unless its control mode is Hidden; the element's end or error ends it, and a
// file the browser cannot play ends at once with an error line.
class WebMoviePlayer : public engine::IMoviePlayer {
 public:
  void Play(const std::string& path, engine::Color background, ControlMode mode, Finished onFinished) override;
  void Stop() override;
  bool isPlaying() const override { return playing_; }

  // The page's report that the element ended (ok) or failed, for the movie of that serial.
  void Ended(int serial, bool ok);
  // A tap or key while the movie shows.
  void OnInput();

 private:
  void Finish();

  bool playing_ = false;
  int serial_ = 0;
  ControlMode mode_ = ControlMode::Full;
  std::string path_;
  Finished onFinished_;
};
