// One idle frame of the whole main scene with the home screen's main menu shown, after the cold
// start, with no toy: the steady-state cost of the app's frame, and the allocations it makes.
#include <benchmark/benchmark.h>

// The replaced global allocator pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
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
    long before = g_allocations.load();
    for (auto _ : state) engine.RunFrame();
    long allocations = g_allocations.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (allocations != 0) state.SkipWithError("the steady-state frame allocated");
  }
}
BENCHMARK(BM_MainSceneIdleFrameOnHome)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
