#pragma once
// The whole main scene on a fixed-step clock with the log and the audio output plugged into
// quiet stand-ins, past the logo and the loading: the start of the idle-frame benchmarks.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/audio/HeadlessAudioOutput.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/FixedStepClock.h"
#include "engine/devices/Devices.h"
#include "game/AppComposition.h"
#include "game/ui/UIManager.h"

namespace bench {

class QuietMainScene {
 public:
  QuietMainScene() {
    engine::Debug::SetOutput(&quiet_);
    engine::Devices::SetAudio(&audio_);
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    const char* source = std::getenv("DODA_SOURCE_DIR");
    const std::filesystem::path root =
        source ? std::filesystem::path(source) : std::filesystem::path(__FILE__).parent_path().parent_path();
    app_ = std::make_unique<AppComposition>(*engine_, root / "assets");
    engine_->LoadScene("main");
    engine_->RunFor(8);  // logo and loading
  }
  // Unplugs the log and the audio output and forgets the app's state.
  ~QuietMainScene() {
    app_.reset();
    engine_.reset();
    AppComposition::Reset();
    engine::Devices::SetAudio(nullptr);
    engine::Debug::SetOutput(nullptr);
  }
  QuietMainScene(const QuietMainScene&) = delete;
  QuietMainScene& operator=(const QuietMainScene&) = delete;

  engine::Engine& engine() { return *engine_; }
  // True when the main scene loaded its screens.
  bool loaded() const { return UIManager::HasInstance(); }

 private:
  struct Quiet : engine::ILogOutput {
    void Write(engine::LogType, std::string_view) override {}
  };
  Quiet quiet_;
  engine::HeadlessAudioOutput audio_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<AppComposition> app_;
};

}  // namespace bench
