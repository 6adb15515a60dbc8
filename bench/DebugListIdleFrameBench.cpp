// One idle frame of the main scene with the debug screen's clip list open, for a list of N
// options (the real list has 612): what a frame costs when nothing changes, and whether that
// grows with the list. The frames also count the ones that changed something on screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "bench/QuietMainScene.h"
#include "engine/core/Node.h"
#include "engine/ui/Dropdown.h"
#include "game/comms/HLSequences.h"
#include "game/ui/UIManager.h"
#include "game/ui/debug/UIDebug.h"

namespace {

void BM_DebugListIdleFrame(benchmark::State& state) {
  bench::QuietMainScene scene;
  engine::Engine& engine = scene.engine();
  if (!scene.loaded()) {
    state.SkipWithError("the main scene did not load");
    return;
  }
  UIManager::instance()->GotoSubMenu(UIManager::SubMenus::Debug);
  engine.RunFor(1);
  auto* debug = dynamic_cast<UIDebug*>(UIManager::instance()->GetSubMenu(UIManager::SubMenus::Debug));
  engine::Dropdown* lines = debug ? debug->dropDownLines.get() : nullptr;
  if (!lines) {
    state.SkipWithError("the debug screen has no clip list");
    return;
  }
  debug->OnToggleChange(UIDebug::DebugCats::Lines);
  engine.RunFrame();
  std::vector<std::string> names;
  for (std::string_view name : HLSequencesNames()) {
    if (names.size() == static_cast<std::size_t>(state.range(0))) break;
    names.emplace_back(name);
  }
  lines->ClearOptions();
  lines->AddOptions(names);
  lines->Show();
  engine.RunFor(2);  // the list's entrance
  if (!lines->list()) {
    state.SkipWithError("the clip list did not open");
    return;
  }
  engine.TakeScreenChanges();
  long changedFrames = 0;
  for (auto _ : state) {
    engine.RunFrame();
    if (engine.TakeScreenChanges()) ++changedFrames;
  }
  state.counters["options"] = static_cast<double>(names.size());
  state.counters["changed_frames"] = static_cast<double>(changedFrames);
}
BENCHMARK(BM_DebugListIdleFrame)->Arg(10)->Arg(612)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
