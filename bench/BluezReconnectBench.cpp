// From the toy's reappearance (back in range) to the pairing screen's DEVICE_CONNECTED, over 50
// cycles: with the toy behind a stand-in BlueZ on a private dbus-daemon (doda-toy --bluez,
// doda --headless --toy bluez) and with the in-process toy, in the same run. Each run is one
// headless session with --log-time; the times are read from its stamps (virtual seconds, which
// under --toy bluez are paced to real time and never run ahead of it). Reports p50 and p95.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// True once something listens on the Unix socket (its file exists a moment before).
bool Answers(const fs::path& socket) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
  const bool up = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return up;
}
constexpr int kCycles = 50;

// The strings are copied because posix_spawnp wants writable char pointers. All environment
// entries are added before envp is filled, as a growing vector would move them and leave the
// pointers stale.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& out, const std::vector<std::string>& extraEnv = {}) {
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const auto& e : extraEnv) env.push_back(e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Comes after the open of 1, so that errors land in the same file.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  // A failed spawn leaves pid unspecified, so it is set back to -1, which Stop relies on.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void Stop(pid_t pid) {
  // kill takes 0 and negative values for groups of processes, and -1 for nearly every process of
  // the user, so the result of a failed Spawn must not get that far.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

// Looks up to 200 times, 25 ms apart, so about 5 s. The file is read from its start each time; one
// that does not exist yet simply has no lines.
bool WaitFor(const fs::path& file, const std::string& text) {
  for (int i = 0; i < 200; ++i) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      if (line.find(text) != std::string::npos) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

// Pairs once, then runs the cycles. Each cycle waits for the disconnection and for a new scan
// before the toy returns, so the measured time begins with the app already scanning.
void WriteScript(const fs::path& path) {
  std::ofstream s(path);
  s << "device id 01234567-89ab-cdef-0123-456789abcdef\n"
       "device os Android OS 12 / API-31\n"
       "perm grant android.permission.ACCESS_FINE_LOCATION\n"
       "toy accepts this\n"
       "until \"PAIR STATE:DEVICE_CONNECTED\" 30\n";
  for (int i = 0; i < kCycles; ++i) {
    s << "toy range out\n"
         "until \"CONNECTION: ConnectionDisconnectedScanAgain\" 2\n"
         "until \"ble StartScanningForToy\" 5\n"
         "wait 0.5\n"
         "toy range in\n"
         "until \"PAIR STATE:DEVICE_CONNECTED\" 15\n";
  }
}

// Skips the three characters '[t=' and lets atof stop where the number ends: '[t=12.5] x' gives
// 12.5. The caller checks the prefix first.
double Stamp(const std::string& line) { return std::atof(line.c_str() + 3); }

// Seconds from each "Toy: in range" to the next DEVICE_CONNECTED.
std::vector<double> Delays(const fs::path& log) {
  std::vector<double> delays;
  std::ifstream in(log);
  std::string line;
  double back = -1;
  while (std::getline(in, line)) {
    if (line.rfind("[t=", 0) != 0) continue;
    if (line.find("Toy: in range") != std::string::npos) back = Stamp(line);
    // back is cleared after a match, so in range at 10.0, connected at 10.8 and again at 11.0
    // gives one delay of 0.8. A connection with no return before it is not counted.
    if (back >= 0 && line.find("PAIR STATE:DEVICE_CONNECTED") != std::string::npos) {
      delays.push_back(Stamp(line) - back);
      back = -1;
    }
  }
  return delays;
}

// Nearest rank on a sorted copy: with 50 delays, 0.50 gives index 25 and 0.95 gives 47 (46.55 +
// 0.5, cut down). v must not be empty, since size() - 1 would wrap.
double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

void Run(benchmark::State& state, bool bluez) {
  const fs::path dir = fs::temp_directory_path() / ("doda-reconnect-" + std::to_string(getpid()) + (bluez ? "-b" : "-s"));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path script = dir / "cycles.doda";
  WriteScript(script);
  std::vector<double> delays;
  for (auto _ : state) {
    pid_t bus = -1;
    pid_t toy = -1;
    std::vector<std::string> env;
    std::vector<std::string> args = {DODA_BIN, "--headless", "--log-time", "--script", script.string(),
                                     "--data-dir", (dir / "data").string(), "--assets", DODA_ASSETS};
    if (bluez) {
      const std::string address = "unix:path=" + (dir / "bus").string();
      // The temporary stream closes at the end of this statement, so the file is complete before
      // the daemon reads it.
      std::ofstream(dir / "bus.conf") << "<busconfig><type>session</type><listen>" << address
                                      << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                         "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                         "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n";
      bus = Spawn({"dbus-daemon", "--config-file=" + (dir / "bus.conf").string(), "--nofork", "--nopidfile"},
                  dir / "bus.out");
      // doda-toy exits when its first try at the bus fails, so the daemon must accept connections
      // before the toy starts. The sleeps add up to at most 60 s.
      for (int i = 0; i < 3000 && !Answers(dir / "bus"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      toy = Spawn({DODA_TOY_BIN, "--bluez", "--bus", address}, dir / "toy.out");
      if (bus <= 0 || toy <= 0 || !WaitFor(dir / "toy.out", "serving org.bluez")) {
        Stop(toy);
        Stop(bus);
        state.SkipWithError("the private bus or doda-toy --bluez did not start");
        break;
      }
      env.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + address);
      args.push_back("--toy");
      args.push_back("bluez");
    }
    const pid_t doda = Spawn(args, dir / "doda.out", env);
    int status = 0;
    ::waitpid(doda, &status, 0);
    // The toy stops while its bus still runs; the other way round it would start retrying the lost
    // bus.
    Stop(toy);
    Stop(bus);
    delays = Delays(dir / "doda.out");
    // A missing cycle would shift the percentiles unnoticed, so the run fails unless doda exits
    // with 0 and the log gives exactly kCycles delays.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || delays.size() != static_cast<std::size_t>(kCycles)) {
      state.SkipWithError(("the session failed; see " + (dir / "doda.out").string()).c_str());
      // Leaves the folder in place, so that the log named in the message can be read.
      return;
    }
  }
  if (!delays.empty()) {
    state.counters["p50_ms"] = Percentile(delays, 0.50) * 1000.0;
    state.counters["p95_ms"] = Percentile(delays, 0.95) * 1000.0;
    state.counters["cycles"] = static_cast<double>(delays.size());
  }
  fs::remove_all(dir);
}

void BM_ReappearanceToConnected_InProcessToy(benchmark::State& state) { Run(state, false); }
void BM_ReappearanceToConnected_BluezPrivateBus(benchmark::State& state) { Run(state, true); }
// One iteration is a whole session of 50 cycles, and the percentiles come from the cycles inside
// it. The benchmark's own time covers the session with its start-up, so the counters hold the
// result.
BENCHMARK(BM_ReappearanceToConnected_InProcessToy)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ReappearanceToConnected_BluezPrivateBus)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
