/*
 * Runs the splash as a small frame counter: the video starts at count 0 and the next scene is
 * requested at the following count. Update returns early while the movie plays, which holds the
 * counter still and so delays the scene request until the video is over. The remaining functions
 * translate the control mode for the player and give enum values their names.
 */
#include "game/splash/UISplashMovie.h"

#include "engine/core/Color.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/devices/Devices.h"
#include "engine/devices/IMoviePlayer.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"

namespace {

engine::IMoviePlayer::ControlMode ToPlayerMode(UISplashMovie::FullScreenMovieControlMode mode) {
  switch (mode) {
    case UISplashMovie::FullScreenMovieControlMode::Full:
      return engine::IMoviePlayer::ControlMode::Full;
    case UISplashMovie::FullScreenMovieControlMode::Minimal:
      return engine::IMoviePlayer::ControlMode::Minimal;
    case UISplashMovie::FullScreenMovieControlMode::CancelOnInput:
      return engine::IMoviePlayer::ControlMode::CancelOnInput;
    case UISplashMovie::FullScreenMovieControlMode::Hidden:
      break;
  }
  // Reached by Hidden and by a value outside the enumeration, so an unexpected number also hides
  // the controls.
  return engine::IMoviePlayer::ControlMode::Hidden;
}

}  // namespace

std::string ToString(UISplashMovie::FullScreenMovieControlMode value) {
  switch (value) {
    case UISplashMovie::FullScreenMovieControlMode::Full:
      return "Full";
    case UISplashMovie::FullScreenMovieControlMode::Minimal:
      return "Minimal";
    case UISplashMovie::FullScreenMovieControlMode::CancelOnInput:
      return "CancelOnInput";
    case UISplashMovie::FullScreenMovieControlMode::Hidden:
      return "Hidden";
  }
  // A value without a name is given as its decimal number.
  return std::to_string(static_cast<int32_t>(value));
}

std::string ToString(UISplashMovie::FullScreenMovieScalingMode value) {
  switch (value) {
    case UISplashMovie::FullScreenMovieScalingMode::None:
      return "None";
    case UISplashMovie::FullScreenMovieScalingMode::AspectFit:
      return "AspectFit";
    case UISplashMovie::FullScreenMovieScalingMode::AspectFill:
      return "AspectFill";
    case UISplashMovie::FullScreenMovieScalingMode::Fill:
      return "Fill";
  }
  return std::to_string(static_cast<int32_t>(value));
}

void UISplashMovie::Describe(engine::Fields& f) {
  f("video0", video0)("controlMode", controlMode)("scalingMode", scalingMode)("downloadInfo", downloadInfo);
  f("counter", counter)("step", step)("downloadStarted", downloadStarted)("downloadInitialized", downloadInitialized);
  f("nextScene", nextScene);
}

// counter is a declared field, so loaded data may give it another value; a count other than 0
// would skip the video.
void UISplashMovie::Start() { counter = 0; }

void UISplashMovie::Update() {
  engine::IMoviePlayer* movie = engine::Devices::movie();
  // The platform holds the app while the video plays: no frame counts until it has ended.
  if (movie && movie->isPlaying()) return;
  // With an empty video0 the first frame matches neither branch and just counts, so the scene is
  // requested one frame later.
  if (counter == 0 && !video0.empty()) {
    if (movie) {
      movie->Play(video0, engine::Color(0, 0, 0, 1), ToPlayerMode(controlMode), nullptr);
    } else {
      // A missing player does not block the splash: the count still rises and the next scene is
      // requested on the following frame.
      engine::Debug::LogError("UISplashMovie: no movie player");
    }
  } else if (counter != 0 && !_loadNextScreen) {
    // Set before the request so that later frames, which keep counting while the scene loads, do
    // not ask again.
    _loadNextScreen = true;
    if (engine::Engine* engine = engine::Engine::current()) engine->LoadSceneAsync(nextScene);
  }
  ++counter;
}
