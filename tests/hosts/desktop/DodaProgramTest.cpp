/*
 * Runs the built doda program as a child process and judges it from outside by its exit status,
 * its two output streams, its log file and its screenshots. Doda() starts it with a closed
 * environment, waits for it and reads back what it printed, and each test then searches that text.
 * The fixture gives each test a directory that serves both for the captured output and as the
 * program's data home, so nothing is left behind.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

namespace {

namespace fs = std::filesystem;

// The doda program: $DODA_BIN, or where the build puts it beside the tests.
std::string DodaBinary() {
  // DODA_BIN wins when set. Otherwise the path is worked out from the running test: /b/tests/t
  // gives /b/apps/doda/doda.
  if (const char* bin = std::getenv("DODA_BIN")) return bin;
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / "apps" / "doda" / "doda").string();
}

struct Outcome {
  // Stays -1 unless the child was started and exited by itself, so it can't be mistaken for a real
  // exit status.
  int status = -1;
  std::string out, err;
};

// Runs doda with these arguments in an environment of exactly these variables (plus PATH and HOME).
Outcome Doda(std::vector<std::string> args, std::vector<std::string> env, const fs::path& dir) {
  args.insert(args.begin(), DodaBinary());
  for (const char* keep : {"PATH", "HOME"}) {
    if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
  }
  // The pointers are taken only once args and env are complete: a later insertion could move the
  // strings and leave these dangling. Both arrays must end with a null pointer.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  fs::path out = dir / "out.txt", err = dir / "err.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The streams go to files rather than pipes, so the child can't block on a full pipe while the
  // parent waits for it. O_TRUNC keeps a former run's text out.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Outcome r;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and counts as -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  auto slurp = [](const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

class DodaProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    dir = fs::temp_directory_path() / ("doda-program-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::vector<std::string> Offscreen() const {
    return {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + dir.string()};
  }
  fs::path dir;
};

TEST_F(DodaProgramTest, ScreenshotsTheWindowOffscreenAndExits) {
  struct Case {
    std::vector<std::string> toy;
    int width;
  };
  // The toy panel adds 320 pixels to the phone's 540, which makes 860. Without a --toy option the
  // window is as wide as with the simulated toy.
  for (const Case& c : std::vector<Case>{{{"--toy", "sim"}, 860}, {{"--toy", "none"}, 540}, {{}, 860}}) {
    fs::path shot = dir / "shot.png";
    std::vector<std::string> args = c.toy;
    args.insert(args.end(), {"--screenshot", shot.string(), "--after", "0.3"});
    Outcome r = Doda(args, Offscreen(), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Desktop: screenshot saved to"), std::string::npos) << r.out;
    SDL_Surface* s = IMG_Load(shot.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, c.width);
    EXPECT_EQ(s->h, 960);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    std::set<Uint32> colours;
    for (int y = 0; y < rgba->h; y += 3) {
      for (int x = 0; x < rgba->w; x += 3) {
        // Rows are found by pitch, since they may be padded, and each RGBA32 pixel takes 4 bytes.
        // Every third pixel both ways is enough: 287 x 320 samples of an 860 x 960 picture.
        colours.insert(*reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4));
      }
    }
    // Not blank: the toy panel's text and buttons, or at least the phone and its frame.
    EXPECT_GT(colours.size(), c.width > 540 ? 20u : 0u);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
    // The next case must write its own picture and not pass with this one.
    fs::remove(shot);
  }
}

// The whole log goes to DATA/logs/doda.log; the terminal gets one line naming it and the
// notices (the screenshot's), and every line only with --verbose.
TEST_F(DodaProgramTest, TheLogGoesToAFileAndTheTerminalOnlyWithVerbose) {
  fs::path shot = dir / "shot.png";
  fs::path logFile = dir / "doda" / "logs" / "doda.log";
  for (bool verbose : {false, true}) {
    // The line looked for in the file must come from this run, not from the one before.
    fs::remove(logFile);
    std::vector<std::string> args = {"--screenshot", shot.string(), "--after", "0.3"};
    if (verbose) args.push_back("--verbose");
    Outcome r = Doda(args, Offscreen(), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Desktop: the log is written to " + logFile.string()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Desktop: screenshot saved to"), std::string::npos) << r.out;
    std::ifstream in(logFile);
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_NE(file.str().find("Desktop: first frame on screen"), std::string::npos) << file.str();
    // Compares two truths, so the line must be missing without --verbose just as it must be there
    // with it.
    EXPECT_EQ(r.out.find("Desktop: first frame on screen") != std::string::npos, verbose) << r.out;
  }
}

TEST_F(DodaProgramTest, WithoutADisplayItSaysSoAndPointsToHeadless) {
  // No SDL_VIDEODRIVER is given, and Doda() doesn't hand on the test's own DISPLAY, so the program
  // finds no screen even when the tests run on a desktop.
  Outcome r = Doda({}, {"XDG_DATA_HOME=" + dir.string()}, dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  // --headless is untouched: a script runs with no display at all.
  std::ofstream(dir / "quit.doda") << "quit\n";
  Outcome h = Doda({"--headless", "--toy", "none", "--script", (dir / "quit.doda").string()},
               {"XDG_DATA_HOME=" + dir.string()}, dir);
  EXPECT_EQ(h.status, 0) << h.err;
}

TEST_F(DodaProgramTest, BadDesktopOptionsAreOneLineAndStatus2) {
  // The offscreen driver is given here because a missing display also ends with status 2, which
  // would hide whether the option itself was refused.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"--toy", "wifi"}, {"--after", "soon"}, {"--screenshot"}, {"--fps", "0"}, {"--bogus"}}) {
    Outcome r = Doda(args, Offscreen(), dir);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

}  // namespace
