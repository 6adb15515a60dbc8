// One send of the game event bus to 20 listeners (member bindings and an owner-tracked
// component among them): the cost of delivery, and the allocations it makes (none while no
// listener is added or removed).
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "game/utils/EventManager.h"

namespace {

struct Counter {
  long hits = 0;
  void OnEvent(const GameEventArgs*) { ++hits; }
};

struct CountingComponent : engine::Component {
  long hits = 0;
  void OnEvent(const GameEventArgs*) { ++hits; }
};

void BM_SendToTwentyListeners(benchmark::State& state) {
  engine::Engine engine;
  EventManager& bus = EventManager::instance();
  Counter counters[19];
  for (Counter& c : counters) bus.AddListener(GameEventIDs::UpdateToyMode, {&c, &Counter::OnEvent});
  auto* screen = engine.CreateNode("Screen")->AddComponent<CountingComponent>();
  bus.AddListener(GameEventIDs::UpdateToyMode, {screen, &CountingComponent::OnEvent});
  UpdateToyModeArgs args(BLEConstants::Modes::Party);
  bus.SendEvent(GameEventIDs::UpdateToyMode, args);
  long before = bench::AllocationCount();
  for (auto _ : state) bus.SendEvent(GameEventIDs::UpdateToyMode, args);
  long allocations = bench::AllocationCount() - before;
  benchmark::DoNotOptimize(screen->hits);
  state.counters["allocs_per_send"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  if (allocations != 0) state.SkipWithError("a send allocated");
  EventManager::ResetInstanceForTests();
}
BENCHMARK(BM_SendToTwentyListeners);

}  // namespace

BENCHMARK_MAIN();
