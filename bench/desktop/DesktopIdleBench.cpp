// The desktop host at rest against a bare SDL2 loop that clears and presents the same window:
// CPU per frame of each (compare the two "CPU" columns; the target is under 2x), the host's
// resident memory, and the time from making the host to its first frame on screen. Runs on
// SDL's offscreen driver with dummy audio unless the environment names others.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include <SDL2/SDL.h>
#include <unistd.h>

#include "engine/core/Debug.h"
#include "devices/media_ffmpeg/client/FfmpegMoviePlayer.h"
#include "hosts/desktop/DesktopHost.h"

namespace {

class QuietLog : public engine::ILogOutput {
 public:
  void Write(engine::LogType, std::string_view) override {}
};

void UseTestDrivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

double ResidentMegabytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

DesktopOptions Options() {
  DesktopOptions o;
  o.dataDir = std::filesystem::temp_directory_path() / "doda-desktop-bench";
  return o;
}

// One idle frame of the app with the virtual toy, once the splash is over: events, the
// engine's frame, drawing the phone and the toy panel (or showing the last frame again when
// nothing changed), present.
void BM_DesktopIdleFrame(benchmark::State& state) {
  UseTestDrivers();
  DesktopHost host(Options());
  if (!host.error().empty()) {
    state.SkipWithError(host.error().c_str());
    return;
  }
  QuietLog quiet;
  engine::Debug::SetOutput(&quiet);
  // Past the splash movie, on the screen the app then rests on.
  while (host.now() < 6 || host.movie().isPlaying()) {
    host.Step();
    SDL_Delay(10);
  }
  for (int i = 0; i < 30; ++i) host.Step();
  for (auto _ : state) host.Step();
  state.counters["rss_MB"] = ResidentMegabytes();
  engine::Debug::SetOutput(nullptr);
}
BENCHMARK(BM_DesktopIdleFrame)->Unit(benchmark::kMicrosecond);

// The bare loop: the same window and renderer, cleared and presented.
void BM_BareSdlFrame(benchmark::State& state) {
  UseTestDrivers();
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Init(SDL_INIT_VIDEO);
  SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 860, 960, SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  for (auto _ : state) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(r, 16, 16, 20, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
  }
  state.counters["rss_MB"] = ResidentMegabytes();
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
}
BENCHMARK(BM_BareSdlFrame)->Unit(benchmark::kMicrosecond);

// From making the host (SDL, window, fonts, the app and the toy) to its first frame presented.
void BM_DesktopFirstFrame(benchmark::State& state) {
  UseTestDrivers();
  QuietLog quiet;
  for (auto _ : state) {
    auto host = std::make_unique<DesktopHost>(Options());
    engine::Debug::SetOutput(&quiet);
    host->Step();
    state.PauseTiming();
    host.reset();
    state.ResumeTiming();
  }
  engine::Debug::SetOutput(nullptr);
}
BENCHMARK(BM_DesktopFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
