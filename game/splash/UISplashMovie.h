#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/serialization/EnumTraits.h"
#include "engine/ui/Text.h"

namespace engine {
class Fields;
}

// The splash scene's only behaviour: on its first counted frame it plays the maker's video full
// screen (the app waits while it plays); on the next it starts loading the next scene.
class UISplashMovie : public engine::Component {
  DODA_COMPONENT(UISplashMovie)

 public:
  // How the user may interrupt the video.
  enum class FullScreenMovieControlMode : int32_t { Full = 0, Minimal = 1, CancelOnInput = 2, Hidden = 3 };
  // How the video is fitted to the screen.
  enum class FullScreenMovieScalingMode : int32_t { None = 0, AspectFit = 1, AspectFill = 2, Fill = 3 };

  UISplashMovie() = default;
  UISplashMovie(const UISplashMovie&) = default;

  // The video, a path among the app's assets; empty skips it.
  std::string video0 = "Videos/KorvaneSplash.mp4";
  FullScreenMovieControlMode controlMode = FullScreenMovieControlMode::Hidden;
  FullScreenMovieScalingMode scalingMode = FullScreenMovieScalingMode::Fill;
  // Set in the scene; nothing depends on it.
  engine::Ref<engine::Text> downloadInfo;
  // Frames seen.
  int32_t counter = 0;
  // Nothing depends on it.
  int32_t step = 10;
  bool downloadStarted = false;
  bool downloadInitialized = false;
  // The scene that follows this one in the app's scene order (set in the scene).
  std::string nextScene = "main";

  void Describe(engine::Fields& f) override;
  // First frame: the count starts at 0.
  void Start() override;
  // Plays the video on the first counted frame, requests the next scene on the one after.
  void Update() override;

  // True once the next scene has been requested.
  bool loadNextScreen() const { return _loadNextScreen; }

 private:
  bool _loadNextScreen = false;
};

std::string ToString(UISplashMovie::FullScreenMovieControlMode value);
std::string ToString(UISplashMovie::FullScreenMovieScalingMode value);

DODA_ENUM(UISplashMovie::FullScreenMovieControlMode);
DODA_ENUM(UISplashMovie::FullScreenMovieScalingMode);
