// The real program's start-up: `doda --headless` from process start to its first frame (each
// iteration starts the program with a one-frame script on a fresh data folder and waits for it
// to exit; goal under 30 ms), and `doda --help` (the program's start and exit alone).
// bench/startup-figures adds the desktop's first frame, the libraries mapped and the memory.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts doda with these arguments (its output to /dev/null) and waits; false when it could
// not start or failed.
bool RunDoda(std::vector<std::string> args) {
  std::string bin = DODA_BIN;
  args.insert(args.begin(), bin);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / ("doda-startup-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path script = dir / "one-frame.doda";
  std::ofstream(script) << "frames 1\n";
  for (auto _ : state) {
    state.PauseTiming();
    fs::path data = dir / "data";
    fs::remove_all(data);
    state.ResumeTiming();
    if (!RunDoda({"--headless", "--script", script.string(), "--data-dir", data.string()})) {
      state.SkipWithError("doda failed");
      break;
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Help(benchmark::State& state) {
  for (auto _ : state) {
    if (!RunDoda({"--help"})) {
      state.SkipWithError("doda --help failed");
      break;
    }
  }
}
BENCHMARK(BM_Help)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
