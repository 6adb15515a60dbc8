/*
 * Drives the simulated central against a real doda-toy process over a Unix socket, to see how the
 * two behave when the process starts late, dies, restarts or meets a competitor. The fixture makes
 * a fresh folder and a central for the socket path before the process exists, so the tests lean on
 * the central's retries to reach it. Callbacks add text lines to one event list, and the tests
 * pump until a line or a toy state shows up. Time is the real clock, so a wait that succeeds ends
 * early and a wait that fails takes its full limit.
 */
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "devices/ble_sim/SimulatedBLECentral.h"
#include "devices/ble_sim/UnixSocket.h"
#include "game/comms/BLEConstants.h"
#include "game/comms/HexText.h"

namespace {

namespace fs = std::filesystem;

// The doda-toy program: $DODA_TOY_BIN, or where the build puts it beside the tests.
std::string DodaToyBinary() {
  if (const char* env = std::getenv("DODA_TOY_BIN")) return env;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // An empty path makes SetUp skip the test instead of failing it.
  if (ec) return {};
  // Goes two levels up from the test program: /build/tests/unit gives
  // /build/apps/doda-toy/doda-toy.
  return (self.parent_path().parent_path() / "apps" / "doda-toy" / "doda-toy").string();
}

// One doda-toy process started by the test, its output in a file.
class DodaToyProcess {
 public:
  ~DodaToyProcess() { Stop(SIGKILL); }

  // True means only that the fork worked. A program that cannot be executed ends with status 127,
  // which Wait reports. pid_ is overwritten, so an earlier process has to be stopped or waited for
  // first.
  bool Start(const std::string& binary, const std::string& socket, const std::string& logFile,
             const std::string& acceptedFile = {}, const std::string& input = "/dev/null") {
    std::vector<std::string> args = {"doda-toy", "--socket", socket, "--seed", "3"};
    if (!acceptedFile.empty()) {
      args.push_back("--accepted-file");
      args.push_back(acceptedFile);
    }
    // The pointers lead into the strings of args, so args must be complete before this loop: a
    // later push_back could move the strings. execv needs the null at the end.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int in = ::open(input.c_str(), O_RDONLY);
      // Appending keeps the lines of an earlier run when a test starts the toy twice on the same
      // log.
      const int out = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::execv(binary.c_str(), argv.data());
      ::_exit(127);
    }
    return pid_ > 0;
  }

  // Waits up to `seconds` for the process to end by itself; its exit status, -1 if it did not.
  int Wait(double seconds) {
    // Each round sleeps 10 ms, so 5 seconds are 500 rounds. The central is not pumped meanwhile.
    for (int i = 0; i < seconds * 100; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // The process is reaped and its id may be reused, so forgetting it keeps a later Stop,
        // also the one in the destructor, from signalling a stranger.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  // Sends sig and waits for the process; its exit status (-1 when it died of a signal).
  int Stop(int sig) {
    // Makes a second Stop harmless; kill with -1 would signal every process the user may signal.
    if (pid_ <= 0) return -1;
    ::kill(pid_, sig);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};

const std::string kRemoteService(BLEConstants::SERVICE_UUID);
const std::string kRemoteWrite(BLEConstants::WRITE_CHARACTERISTIC);
const std::string kRemoteNotify(BLEConstants::SUBSCRIBE_CHARACTERISTIC);

}  // namespace

// The radio reaching a real doda-toy process over its socket, pumped on the real clock.
class RemoteToyTest : public ::testing::Test {
 protected:
  // The central is created without a process listening; each test starts the toy itself, when and
  // how it needs it.
  void SetUp() override {
    binary = DodaToyBinary();
    if (binary.empty() || !fs::exists(binary)) GTEST_SKIP() << "doda-toy is not built (" << binary << ")";
    char pattern[] = "/tmp/doda-toy-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    socket = dir + "/toy.sock";
    sim = SimulatedBLECentral::OverSocket(socket);
    start = std::chrono::steady_clock::now();
  }
  // Also runs after a skip or a failed assertion in SetUp, so sim may still be null, the toy not
  // started and dir empty. An empty dir must not reach remove_all.
  void TearDown() override {
    sim.reset();
    toy.Stop(SIGKILL);
    if (!dir.empty()) fs::remove_all(dir);
  }

  double Now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }

  // Pumps on the real clock until done() holds, at most `seconds`.
  bool PumpUntil(const std::function<bool()>& done, double seconds) {
    const double end = Now() + seconds;
    while (Now() < end) {
      sim->Pump(Now());
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Looks through the whole record, so a line from an earlier phase satisfies it as well. A test
  // that waits for the same event again clears events first.
  bool Saw(std::string_view prefix) {
    for (const auto& e : events) {
      if (e.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }
  bool Until(std::string prefix, double seconds) {
    return PumpUntil([&] { return Saw(prefix); }, seconds);
  }

  void Scan() {
    sim->ScanForPeripheralsWithServices(
        {}, [this](const std::string& a, const std::string& n) { events.push_back("device:" + a + "," + n); }, false,
        true, 255);
  }
  void Connect(const std::string& address) {
    sim->ConnectToPeripheral(
        address, nullptr, nullptr,
        [this](const std::string&, const std::string& s, const std::string& c) { events.push_back("char:" + s + "," + c); },
        [this](const std::string& a) { events.push_back("disconnect:" + a); });
  }

  std::string binary;
  std::string dir;
  std::string socket;
  std::unique_ptr<SimulatedBLECentral> sim;
  DodaToyProcess toy;
  std::vector<std::string> events;
  std::chrono::steady_clock::time_point start;
};

TEST_F(RemoteToyTest, KilledToyDropsTheLinkAndIsFoundAgainOnceRestarted) {
  const std::string log = dir + "/toy.log";
  ASSERT_TRUE(toy.Start(binary, socket, log));
  sim->Initialize(
      true, false, [this] { events.push_back("init"); }, [this](engine::IBLECentral::Error, const std::string& e) { events.push_back("error:" + e); });
  Scan();
  ASSERT_TRUE(Until("device:", 5)) << "the toy process was not found";
  EXPECT_TRUE(Saw("device:D0:0D:A0:00:00:01,TarrowBLE"));
  sim->StopScan();

  Connect("D0:0D:A0:00:00:01");
  // The notify characteristic must have been discovered before the subscription below names it.
  ASSERT_TRUE(Until("char:" + kRemoteService + "," + kRemoteNotify, 3));
  sim->SubscribeCharacteristicWithDeviceAddress(
      "D0:0D:A0:00:00:01", kRemoteService, kRemoteNotify, nullptr,
      [this](const std::string&, const std::string&, std::span<const uint8_t> d) {
        std::string text = HexText::Dump("data:", d);
        // Dump ends its text with one extra character, dropped here so that the event is just the
        // prefix and the bytes, such as "data:22 2A".
        text.pop_back();
        events.push_back(text);
      });
  ASSERT_TRUE(sim->ToyControl("battery 42").ok);
  const std::vector<uint8_t> battery = {0x22};
  sim->WriteCharacteristic("D0:0D:A0:00:00:01", kRemoteService, kRemoteWrite, battery, false, nullptr);
  // 2A is 42, the level set by the control above, so the control and the write both reached the
  // process, in that order.
  EXPECT_TRUE(Until("data:22 2A", 3));
  // The state is empty until the process has reported, so it is tested before it is read. The
  // report comes on its own and may need several pumps.
  EXPECT_TRUE(PumpUntil([&] { return sim->toyState() && sim->toyState()->battery == 42; }, 3));
  EXPECT_FALSE(sim->ToyControl("sensor sneeze").ok) << "a bad control fails at once";

  // SIGKILL leaves the process no chance to clean up, so its socket file stays behind and the
  // restart below has to cope with it.
  toy.Stop(SIGKILL);
  EXPECT_TRUE(Until("disconnect:D0:0D:A0:00:00:01", 3));
  EXPECT_FALSE(sim->toyState());

  // Without this the "device:" line of the first scan would satisfy both waits that follow.
  events.clear();
  Scan();
  EXPECT_FALSE(Until("device:", 1.5)) << "nothing to see while the toy process is away";
  // The scan started while the toy was away is still running; no new one is asked for.
  ASSERT_TRUE(toy.Start(binary, socket, log));
  EXPECT_TRUE(Until("device:D0:0D:A0:00:00:01,TarrowBLE", 5)) << "found again within the retry period";

  // SIGTERM, unlike SIGKILL, lets the toy end in order: status 0 and the socket file removed.
  EXPECT_EQ(toy.Stop(SIGTERM), 0);
  EXPECT_FALSE(fs::exists(socket)) << "the toy removes its socket file";
}

TEST_F(RemoteToyTest, AcceptedPhonesPersistInTheAcceptedFile) {
  const std::string file = dir + "/accepted";
  // The second line is no valid id: the toy must start all the same and take only the first.
  std::ofstream(file) << "123456789ABC\nnot-an-id\n";
  ASSERT_TRUE(toy.Start(binary, socket, dir + "/toy.log", file));
  // Reads the newest state at each call, as upper-case hex. No state also gives an empty list,
  // which is why the test first waits for a state.
  const auto accepted = [&] {
    std::vector<std::string> ids;
    if (auto s = sim->toyState()) {
      for (const auto& id : s->accepted) ids.push_back(VirtualToy::HexId(id));
    }
    return ids;
  };
  const auto fileText = [&] {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  ASSERT_TRUE(PumpUntil([&] { return sim->toyState().has_value(); }, 5));
  EXPECT_EQ(accepted(), std::vector<std::string>{"123456789ABC"});

  ASSERT_TRUE(sim->ToyControl("accepts aabbccddeeff").ok);
  // The file is read once, right after the state shows the change, so the process has to write it
  // before it reports.
  EXPECT_TRUE(PumpUntil([&] { return accepted().size() == 2; }, 3));
  // The id typed in lower case is stored in upper case, and the unusable line is gone because the
  // file is written anew.
  EXPECT_EQ(fileText(), "123456789ABC\nAABBCCDDEEFF\n");
  ASSERT_TRUE(sim->ToyControl("accepts none").ok);
  EXPECT_TRUE(PumpUntil([&] { return accepted().empty(); }, 3));
  EXPECT_EQ(fileText(), "");
}

TEST_F(RemoteToyTest, PromptTakesTheControlsAndQuitEndsTheProcess) {
  const std::string input = dir + "/input";
  const std::string log = dir + "/toy.log";
  // The file stands in for the keyboard. The wrong second line must only print its usage: the
  // state line after it still shows battery=7, and quit then ends the process with status 0.
  std::ofstream(input) << "battery 7\nsensor sneeze\nstate\nquit\n";
  ASSERT_TRUE(toy.Start(binary, socket, log, {}, input));
  EXPECT_EQ(toy.Wait(5), 0);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Toy: battery 7\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("error: usage: sensor mouth|release|lift|down|tilt|light|noise\n"), std::string::npos);
  EXPECT_NE(text.str().find("mode=Default battery=7 alarm=off accepted=none"), std::string::npos);
  EXPECT_FALSE(fs::exists(socket));
}

// A second toy started on the socket of a live one is refused and leaves the first reachable.
TEST_F(RemoteToyTest, SecondToyOnALiveSocketIsRefused) {
  ASSERT_TRUE(toy.Start(binary, socket, dir + "/toy.log"));
  // A state proves that the first toy is listening. Starting the second earlier would leave open
  // which of them gets the socket.
  ASSERT_TRUE(PumpUntil([&] { return sim->toyState().has_value(); }, 10));
  DodaToyProcess second;
  // A log of its own keeps the refusal apart from what the first toy prints.
  const std::string log = dir + "/second.log";
  ASSERT_TRUE(second.Start(binary, socket, log));
  EXPECT_EQ(second.Wait(30), 1);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("is in use: another program listens on it"), std::string::npos) << text.str();
  // The refused toy must leave the socket file alone on its way out; the control below shows that
  // the link to the first toy still works too.
  EXPECT_TRUE(fs::exists(socket));
  EXPECT_TRUE(sim->ToyControl("battery 42").ok);
  EXPECT_TRUE(PumpUntil([&] { return sim->toyState() && sim->toyState()->battery == 42; }, 5));
}

TEST_F(RemoteToyTest, SecondPhoneIsRefusedWhileTheFirstStays) {
  const std::string log = dir + "/toy.log";
  ASSERT_TRUE(toy.Start(binary, socket, log));
  // The central has to be the first phone connected, or the intruder would take its place.
  ASSERT_TRUE(PumpUntil([&] { return sim->toyState().has_value(); }, 5));
  std::string error;
  UnixSocket intruder;
  ASSERT_TRUE(PumpUntil([&] { return (intruder = UnixSocket::Connect(socket, error)).valid(); }, 3)) << error;
  std::vector<uint8_t> in;
  // Receive returns false once the other side has closed. Pumping goes on during the wait, so the
  // central's own link stays served.
  EXPECT_TRUE(PumpUntil([&] { return !intruder.Receive(in); }, 3)) << "the toy closes the second connection";
  ASSERT_TRUE(sim->ToyControl("battery 9").ok);
  EXPECT_TRUE(PumpUntil([&] { return sim->toyState() && sim->toyState()->battery == 9; }, 3))
      << "the first phone still drives the toy";
  // Ending the process before the log is read makes sure that its output has been written out.
  toy.Stop(SIGTERM);
  std::ifstream file(log);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("doda-toy: refused a second phone"), std::string::npos) << text.str();
}

namespace {

// A host that sleeps at rest waits on the toy process's socket: with the link quiet nothing is
// due and idle pumps change nothing, what the process sends makes the socket readable, and
// while the process is away its next try is due.
TEST_F(RemoteToyTest, AtRestTheSocketIsWaitedOnInsteadOfPolled) {
  ASSERT_TRUE(toy.Start(binary, socket, dir + "/toy.log"));
  sim->Initialize(true, false, [this] { events.push_back("init"); }, nullptr);
  Scan();
  ASSERT_TRUE(Until("device:", 5));
  sim->StopScan();
  Connect("D0:0D:A0:00:00:01");
  ASSERT_TRUE(Until("char:", 3));
  ASSERT_GE(sim->waitFd(), 0);
  // Whatever the connection still brings (state reports) is taken in first.
  PumpUntil([] { return false; }, 0.5);
  // Infinity stands for no deadline: the host may sleep until the socket wakes it.
  ASSERT_TRUE(PumpUntil([&] { return std::isinf(sim->SecondsToNextDue(Now())); }, 3)) << "nothing is due at rest";
  const uint64_t changes = sim->toyChanges();
  for (int i = 0; i < 5; ++i) sim->Pump(Now());
  EXPECT_EQ(sim->toyChanges(), changes) << "pumps that read nothing change nothing";

  ASSERT_TRUE(sim->ToyControl("battery 42").ok);
  // No pump runs between the control and the poll, so the control must leave within ToyControl
  // itself. The 5000 ms are a limit, and 1 means that the one descriptor became ready.
  pollfd fd{sim->waitFd(), POLLIN, 0};
  EXPECT_EQ(::poll(&fd, 1, 5000), 1) << "the toy's answer wakes a waiting host";
  EXPECT_TRUE(PumpUntil([&] { return sim->toyState() && sim->toyState()->battery == 42; }, 3));
  EXPECT_NE(sim->toyChanges(), changes);

  toy.Stop(SIGKILL);
  // Once the link is lost there is no socket to wait on, and the host has to go by the next due
  // time instead.
  ASSERT_TRUE(PumpUntil([&] { return sim->waitFd() < 0; }, 3)) << "the lost process is noticed";
  EXPECT_LE(sim->SecondsToNextDue(Now()), 1.0) << "its next try is due within the retry interval";
}

}  // namespace
