/*
 * Drives the launch as a chain of stages. Start shows the logo and starts WaitForLogo, whose
 * Advance moves to the loading stage; ShowStage starts the Loading task there, and that task ends
 * by showing the main stage, which sends the user on to BLESettings. ShowStage is the one place
 * that changes _currentState and switches the stage nodes, and it does both before the stage's
 * entry work. The waits are coroutines, so frames keep running between the steps.
 */
#include "game/ui/UIHome.h"

#include "engine/devices/Devices.h"
#include "engine/devices/IKeepAwake.h"

#include <string_view>

#include "engine/core/Awaitables.h"
#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/comms/BLEManager.h"
#include "game/data/alarm/AlarmManager.h"
#include "game/data/prank/PrankManager.h"
#include "game/data/soundboard/SoundBoardManager.h"
#include "game/korvane/BuildValues.h"
#include "game/sound/SoundManager.h"
#include "game/ui/DeveloperMode.h"
#include "game/ui/UIManager.h"
#include "game/ui/settings/SettingsManager.h"
#include "game/utils/EventManager.h"
#include "korvane/application/KorvaneApplication.h"
#include "korvane/utils/EnumArrayFields.h"
#include "korvane/utils/EnumType.h"

namespace {

// The sound manager of the scene, or null (with an error line) when there is none.
SoundManager* Sound() {
  if (SoundManager::HasInstance()) return SoundManager::instance();
  engine::Debug::LogError("UIHome: no SoundManager in the scene");
  return nullptr;
}

}  // namespace

std::string ToString(UIHome::HomeMenuStages value) {
  switch (value) {
    case UIHome::HomeMenuStages::Korvane:
      return "Korvane";
    case UIHome::HomeMenuStages::Loading:
      return "Loading";
    case UIHome::HomeMenuStages::Main:
      return "Main";
  }
  return std::to_string(static_cast<int32_t>(value));
}

UIHome::UIHome() : stageMenus(Korvane::Utils::EnumType<HomeMenuStages>{}) {}

void UIHome::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("korvaneLogoWaitTime", korvaneLogoWaitTime)("imageLoadingFillBar", imageLoadingFillBar);
  f("textLoadStatus", textLoadStatus)("textBuildVersion", textBuildVersion)("buttonDebug", buttonDebug);
  f("stageMenus", static_cast<Korvane::Utils::EnumArray<engine::Ref<engine::Node>>&>(stageMenus),
    engine::IndexedBy<HomeMenuStages>{});
}

void UIHome::Awake() { Korvane::Core::KorvaneApplication::instance().Initialize(); }

void UIHome::OnEnable() {
  if (buttonDebug) buttonDebug->node().SetActive(DeveloperMode::enabled());
  if (BLEManager* link = BLEManager::instance()) link->RequestCurrentMode();
  if (UIManager* manager = UIManager::instance()) manager->CheckMode(true);
}

void UIHome::Start() {
  SettingsManager::instance().Init();
  engine::Devices::keepAwake()->SetKeepAwake(true);
  ShowStage(HomeMenuStages::Korvane);
  StartTask(WaitForLogo());
  if (textBuildVersion) {
    textBuildVersion->SetText(std::string(BuildValues::BUILD_VERSION));
    textBuildVersion->node().SetActive(false);
  }
  if (buttonDebug) buttonDebug->node().SetActive(DeveloperMode::enabled());
  BLEManager::instance();
  if (SoundManager* sound = Sound()) {
    sound->PlayAudioMusic(MusicTracks::LaunchIntro, false, [] {
      // Runs later, when the manager may be gone, hence the fresh check and no captured pointer.
      if (SoundManager::HasInstance()) SoundManager::instance()->PlayAudioMusic(MusicTracks::LuanchLoop, true);
    });
  }
}

void UIHome::ShowStage(HomeMenuStages stage) {
  _currentState = stage;
  for (int i = 0; i < stageMenus.Length(); ++i) {
    // The node index equals the stage value, so only the requested stage is switched on; slots
    // without a node are skipped.
    if (engine::Node* panel = stageMenus[i].get()) panel->SetActive(i == static_cast<int32_t>(stage));
  }
  switch (stage) {
    case HomeMenuStages::Korvane:
      EventManager::instance().SendEvent(GameEventIDs::HideBottomBar);
      break;
    case HomeMenuStages::Loading:
      // Each entry to this stage starts another loading task, so it must be entered once per
      // launch.
      StartTask(Loading());
      break;
    case HomeMenuStages::Main:
      EventManager::instance().SendEvent(GameEventIDs::ShowBottomBar);
      if (SoundManager* sound = Sound()) sound->PlayAudioMusic(MusicTracks::Background, true);
      if (UIManager* manager = UIManager::instance()) manager->GotoSubMenu(SubMenus::BLESettings);
      break;
  }
}

void UIHome::Advance() {
  // Main has the highest value: one step further would be 3, which names no stage.
  if (_currentState == HomeMenuStages::Main) return;
  ShowStage(static_cast<HomeMenuStages>(static_cast<int32_t>(_currentState) + 1));
}

engine::Task UIHome::WaitForLogo() {
  co_await engine::Seconds(korvaneLogoWaitTime);
  Advance();
}

engine::Task UIHome::Loading() {
  if (textLoadStatus) textLoadStatus->SetText(LOADING_TEXT);
  // The data managers load before the screen manager, because its Load initialises the screens,
  // which come after the game data. All of this runs before the first await, so the bar starts
  // moving only once the loads return.
  PrankManager::instance().LoadPrankData();
  AlarmManager::instance().Load();
  SoundBoardManager::instance().Load();
  if (UIManager* manager = UIManager::instance()) manager->Load();
  // The frames stand for no work: they give the bar time to fill (0.01 ... 0.99, then 0).
  int n = LOADING_FRAMES - 1;
  while (true) {
    if (imageLoadingFillBar) {
      imageLoadingFillBar->SetFillAmount(0);
      if (n > 0) imageLoadingFillBar->SetFillAmount(1.0f - static_cast<float>(n) / 100.0f);
    }
    co_await engine::EndOfFrame();
    // Checked after the wait, so that the last frame, with the empty bar, ends before the main
    // stage replaces it.
    if (n <= 0) {
      ShowStage(HomeMenuStages::Main);
      co_return;
    }
    --n;
  }
}
