#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/serialization/EnumTraits.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/UIBase.h"
#include "game/utils/EnumeratedArrayTransform.h"

namespace engine {
class Fields;
}

// The home screen. At launch it runs its stages strictly forward: the maker's logo for
// korvaneLogoWaitTime seconds (status bar hidden), the loading stage that builds the game data,
// initialises every screen and fills the bar over 100 frames, and the main stage, which shows
// the status bar, starts the background music and hands over to the pairing flow. Afterwards
// the main stage's node is the main menu.
class UIHome : public UIBase {
  DODA_DESCRIBED_COMPONENT(UIHome)

 public:
  enum class HomeMenuStages : int32_t { Korvane = 0, Loading = 1, Main = 2 };

  // The text the loading stage shows.
  static constexpr const char* LOADING_TEXT = "Loading...";
  // Frames the loading bar takes to fill (its last frame shows it empty).
  static constexpr int LOADING_FRAMES = 100;

  UIHome();

  // Seconds the logo stage lasts.
  float korvaneLogoWaitTime = 5;
  // The loading bar (a filled image).
  engine::Ref<engine::Image> imageLoadingFillBar;
  // The loading stage's status line.
  engine::Ref<engine::Text> textLoadStatus;
  // The build version line, kept hidden.
  engine::Ref<engine::Text> textBuildVersion;
  // Opens the debug screen; its action is set in the scene.
  engine::Ref<engine::Button> buttonDebug;
  // One layout node per stage.
  EnumeratedArrayTransform stageMenus;

  void Describe(engine::Fields& f) override;
  // Creation: starts the platform layer.
  void Awake() override;
  // Every time the screen becomes visible: asks the toy for its mode and starts the mode watch.
  void OnEnable() override;
  // First frame: settings, the logo stage and its timer, the build line, the toy link, the
  // launch music.
  void Start() override;

  // The stage on show.
  HomeMenuStages currentState() const { return _currentState; }

 private:
  // Shows one stage's node, hides the others, and runs the stage's entry work.
  void ShowStage(HomeMenuStages stage);
  // Shows the stage after the current one.
  void Advance();
  // Waits out the logo, then moves on.
  engine::Task WaitForLogo();
  // Builds the game data, initialises every screen, then fills the bar frame by frame.
  engine::Task Loading();

  HomeMenuStages _currentState = HomeMenuStages::Korvane;
};

// The stage's name ("Loading"), or its decimal number when it has none.
std::string ToString(UIHome::HomeMenuStages value);

DODA_ENUM(UIHome::HomeMenuStages);
