// One idle frame of the whole main scene with the home screen's main menu shown, after the cold
// start, with no toy: the steady-state cost of the app's frame, and the allocations it makes.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/audio/HeadlessAudioOutput.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/FixedStepClock.h"
#include "engine/devices/Devices.h"
#include "game/AppComposition.h"
#include "engine/core/Node.h"
#include "game/ui/UIManager.h"

namespace {

struct Quiet : engine::ILogOutput {
  void Write(engine::LogType, std::string_view) override {}
};

void BM_MainSceneIdleFrameOnHome(benchmark::State& state) {
  Quiet quiet;
  engine::HeadlessAudioOutput audio;
  // Unplugs the log and the audio output and forgets the app's state on every way out.
  struct Plugged {
    Plugged(Quiet& q, engine::HeadlessAudioOutput& a) {
      engine::Debug::SetOutput(&q);
      engine::Devices::SetAudio(&a);
    }
    ~Plugged() {
      AppComposition::Reset();
      engine::Devices::SetAudio(nullptr);
      engine::Debug::SetOutput(nullptr);
    }
  } plugged(quiet, audio);
  {
    engine::Engine engine(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    const char* source = std::getenv("DODA_SOURCE_DIR");
    AppComposition app(engine, (source ? std::filesystem::path(source) : std::filesystem::path(__FILE__).parent_path().parent_path()) / "assets");
    engine.LoadScene("main");
    engine.RunFor(8);  // logo and loading
    if (!UIManager::HasInstance()) {
      state.SkipWithError("the main scene did not load");
      return;
    }
    UIManager::instance()->GotoSubMenu(UIManager::SubMenus::Home);
    engine.RunFor(7);  // the slide and the mode watch end
    UIBase* home = UIManager::instance()->GetSubMenu(UIManager::SubMenus::Home);
    if (!home || !home->node().activeInHierarchy()) {
      state.SkipWithError("the home screen is not shown");
      return;
    }
    // The status bar asks the toy for its battery level once a minute (a logged request, which
    // allocates); every other frame is idle and must allocate nothing.
    const double start = engine.time();
    long allocatingFrames = 0;
    for (auto _ : state) {
      long before = bench::AllocationCount();
      engine.RunFrame();
      if (bench::AllocationCount() != before) ++allocatingFrames;
    }
    const long minutes = static_cast<long>((engine.time() - start) / 60.0) + 1;
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["battery_polls_allowed"] = static_cast<double>(minutes);
    if (allocatingFrames > minutes) state.SkipWithError("an idle frame allocated");
  }
}
BENCHMARK(BM_MainSceneIdleFrameOnHome)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
