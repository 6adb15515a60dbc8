// One frame of 1,000 active nodes, each with one idle component and one task waiting on a
// long timer: the steady-state cost of the frame loop, and the allocations it makes (none).
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include "engine/core/Awaitables.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace {

struct Idle : engine::Component {
  void Update() override {}
};

engine::Task WaitLong() {
  for (;;) co_await engine::Seconds(3600);
}

void BM_FrameOf1000NodesWithTasks(benchmark::State& state) {
  engine::Engine engine;
  for (int i = 0; i < 1000; ++i) {
    auto* c = engine.CreateNode("Node")->AddComponent<Idle>();
    c->StartTask(WaitLong());
  }
  engine.RunFrames(3);  // Starts and the cached update order settle
  long before = bench::AllocationCount();
  for (auto _ : state) engine.RunFrame();
  long allocations = bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  if (allocations != 0) state.SkipWithError("the steady-state frame allocated");
}
BENCHMARK(BM_FrameOf1000NodesWithTasks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
