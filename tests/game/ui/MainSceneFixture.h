#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/HeadlessAudioOutput.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/FixedStepClock.h"
#include "engine/core/RectTransform.h"
#include "engine/devices/Devices.h"
#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemInfo.h"
#include "game/AppComposition.h"
#include "game/data/alarm/AlarmManager.h"
#include "game/data/prank/PrankManager.h"
#include "game/data/soundboard/SoundBoardManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/settings/SettingsManager.h"
#include "game/utils/EventManager.h"
#include "korvane/application/KorvaneApplication.h"
#include "korvane/core/ServiceRegistry.h"

// The app as a host composes it, on the virtual clock with no toy, straight into the real main
// scene of assets/ (the splash scene is skipped). The console and the audio channels are
// recorded; nothing has run yet when a test starts.
class MainSceneFixture : public ::testing::Test {
 protected:
  struct Quiet : engine::ILogOutput {
    void Write(engine::LogType, std::string_view) override {}
  };

  void SetUp() override {
    ResetAppState();
    engine::Debug::SetOutput(&quiet_);
    logSubscription_ = engine::Debug::OnLogMessage(
        [this](std::string_view message, std::string_view, engine::LogType) { log.emplace_back(message); });
    engine::PlayerPrefs::SetBackend(&prefs_);
    engine::SystemInfo::Override(engine::DeviceInfoField::Locale, "en-US");
    engine::SystemInfo::Override(engine::DeviceInfoField::Language, "English");
    engine::Devices::SetAudio(&audio);
    engine = std::make_unique<engine::Engine>(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    const char* source = std::getenv("DODA_SOURCE_DIR");
    app = std::make_unique<AppComposition>(*engine, std::filesystem::path(source ? source : ".") / "assets");
    engine->LoadScene("main");
  }

  void TearDown() override {
    app.reset();
    engine.reset();
    AppComposition::Reset();
    engine::Devices::SetAudio(nullptr);
    engine::SystemInfo::ClearOverrides();
    engine::PlayerPrefs::SetBackend(nullptr);
    logSubscription_.Reset();
    engine::Debug::SetOutput(nullptr);
    ResetAppState();
  }

  static void ResetAppState() {
    EventManager::ResetInstanceForTests();
    PrankManager::ResetInstanceForTests();
    AlarmManager::ResetInstanceForTests();
    SoundBoardManager::ResetInstanceForTests();
    SettingsManager::ResetInstanceForTests();
    Korvane::Core::KorvaneApplication::ResetInstanceForTests();
    Korvane::Core::ServiceRegistry::ResetInstanceForTests();
  }

  // Runs frames until the condition holds, at most `seconds`; false when it never did.
  template <class F>
  bool RunUntil(F condition, double seconds = 30) {
    const double end = engine->unscaledTime() + seconds;
    while (!condition()) {
      if (engine->unscaledTime() > end) return false;
      engine->RunFrame();
    }
    return true;
  }

  // Runs the cold start until the main stage has handed over to the pairing slot.
  void Launch() {
    ASSERT_TRUE(RunUntil([this] { return ui() && ui()->currentMenu() == SubMenus::BLESettings; }));
    engine->RunFor(0.5);  // the slides end
  }

  UIManager* ui() const { return UIManager::HasInstance() ? UIManager::instance() : nullptr; }
  UIBase& Screen(SubMenus slot) const { return *ui()->GetSubMenu(slot); }
  bool Visible(SubMenus slot) const { return Screen(slot).node().activeSelf(); }
  float X(SubMenus slot) const { return engine::RectTransform::GetLocalPosition(Screen(slot).node()).x; }

  // The clips played on a channel ("AudioSFX", "AudioMusic") since the last call, with their
  // loop flags, as "Music/LaunchIntro loop=false".
  std::vector<std::string> Played(std::string_view channel) {
    std::vector<std::string> played;
    const std::string prefix = std::string(channel) + " play ";
    for (const std::string& line : audio.history()) {
      if (line.rfind(prefix, 0) != 0) continue;
      std::string rest = line.substr(prefix.size());
      std::string clip = rest.substr(0, rest.find(' '));
      std::string loop = rest.substr(rest.find("loop="));
      played.push_back(clip + " " + loop.substr(0, loop.find(' ')));
    }
    return played;
  }

  engine::HeadlessAudioOutput audio;  // outlives the engine's audio sources
  engine::MemoryPreferenceStore prefs_;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<AppComposition> app;
  std::vector<std::string> log;

 private:
  Quiet quiet_;
  engine::Subscription logSubscription_;
};
