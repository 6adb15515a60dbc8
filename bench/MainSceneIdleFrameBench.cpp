// One idle frame of the whole main scene with the home screen's main menu shown, after the cold
// start, with no toy: the steady-state cost of the app's frame, and the allocations it makes.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include "bench/QuietMainScene.h"
#include "engine/core/Node.h"
#include "game/ui/UIManager.h"

namespace {

void BM_MainSceneIdleFrameOnHome(benchmark::State& state) {
  {
    bench::QuietMainScene scene;
    engine::Engine& engine = scene.engine();
    if (!scene.loaded()) {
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
