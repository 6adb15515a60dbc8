// One send of the game event bus to 20 listeners (member bindings and an owner-tracked
// component among them): the cost of delivery, and the allocations it makes (none while no
// listener is added or removed).
#include <benchmark/benchmark.h>

// The replaced global allocator pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "game/utils/EventManager.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
  long before = g_allocations.load();
  for (auto _ : state) bus.SendEvent(GameEventIDs::UpdateToyMode, args);
  long allocations = g_allocations.load() - before;
  benchmark::DoNotOptimize(screen->hits);
  state.counters["allocs_per_send"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  if (allocations != 0) state.SkipWithError("a send allocated");
  EventManager::ResetInstanceForTests();
}
BENCHMARK(BM_SendToTwentyListeners);

}  // namespace

BENCHMARK_MAIN();
