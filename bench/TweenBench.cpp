// One frame with 50 running tweens (moves, scales, rotations and values with callbacks): the
// cost of the tween phase and the allocations of a frame (none).
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenManager.h"

namespace {

void BM_FrameWith50Tweens(benchmark::State& state) {
  engine::Engine engine;
  engine::TweenManager tweens(engine);
  float sink = 0;
  for (int i = 0; i < 50; ++i) {
    engine::Node& node = *engine.CreateNode("Node");
    engine::TweenHandle h;
    // Fifty tweens over five kinds give ten of each, every one on its own node.
    switch (i % 5) {
      case 0: h = tweens.MoveX(node, 100, 0.7f); break;
      case 1: h = tweens.Move(node, {30, -40}, 1.1f); break;
      case 2: h = tweens.Scale(node, {2, 2, 1}, 0.9f); break;
      case 3: h = tweens.RotateZ(node, 180, 1.3f); break;
      case 4: h = tweens.Value(node, 0, 1, 0.5f, [&sink](float v) { sink += v; }); break;
    }
    // The 50 tweens use ease numbers 0 to 31, with 0 to 17 used twice. Endless ping-pong loops
    // keep a tween from finishing, so the load stays the same however many frames are timed.
    h.SetEase(static_cast<engine::Ease>(i % 32)).SetLoops(-1, engine::LoopType::PingPong);
  }
  // Start-up work, with its allocations, happens in these frames, before the counter is read.
  engine.RunFrames(3);
  long before = bench::AllocationCount();
  for (auto _ : state) engine.RunFrame();
  long allocations = bench::AllocationCount() - before;
  // Keeps the compiler from discarding the sums made by the value callbacks.
  benchmark::DoNotOptimize(sink);
  state.counters["tweens"] = tweens.count();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  if (allocations != 0) state.SkipWithError("a frame with running tweens allocated");
}
BENCHMARK(BM_FrameWith50Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
