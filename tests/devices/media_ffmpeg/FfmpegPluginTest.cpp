/*
 * Checks how the movie player, the camera and the video recorder reach their FFmpeg code through
 * plugins loaded at run time. Load searches folders for a plugin file and returns a status, an
 * error text and a table of functions; the client classes take such a result from a Source, or use
 * their default one. The tests cover a good load, the unmapping of the library after its last
 * user, the behaviour with no plugin found, and the removal of old recordings. Whether a library
 * is in the process is read from the kernel's list of mappings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/media_ffmpeg/FfmpegPluginApi.h"
#include "devices/media_ffmpeg/client/FfmpegMoviePlayer.h"
#include "devices/media_ffmpeg/client/FfmpegPlugin.h"
#include "devices/media_ffmpeg/client/PluginCamera.h"
#include "devices/media_ffmpeg/client/PluginVideoRecorderFactory.h"
#include "devices/system/PluginLibrary.h"
#include "engine/core/Debug.h"
#include "tests/devices/system/TempDir.h"

namespace {

using devices::FfmpegPlugin;
using devices::FfmpegPluginApi;
using devices::PluginLibrary;

// Collects the error lines logged while it lives.
struct ErrorLines {
  // Declared before the subscription, so the list exists before the first line can arrive and
  // outlives the callback that fills it.
  std::vector<std::string> lines;
  // The callback keeps the address of this object, so an ErrorLines must stay where it was made.
  // The message is a view and is copied into the list.
  engine::Subscription subscription =
      engine::Debug::OnLogMessage([this](std::string_view m, std::string_view, engine::LogType t) {
        if (t == engine::LogType::Error) lines.emplace_back(m);
      });
};

// The movie and recorder plugin, and the camera's, each with its own half of the backends.
TEST(FfmpegPluginTest, LoadsFromTheBuildTreeAndGivesItsBackends) {
  FfmpegPlugin::Loaded media = FfmpegPlugin::Load(PluginLibrary::SearchPath());
  ASSERT_EQ(media.status, PluginLibrary::Status::Loaded) << media.error;
  ASSERT_NE(media.api, nullptr);
  EXPECT_TRUE(media.error.empty());
  EXPECT_EQ(media.file.filename(), FfmpegPluginApi::kFileName);
  EXPECT_NE(media.api->newMovieDecoder(), nullptr);
  EXPECT_NE(media.api->decodeSound, nullptr);
  EXPECT_NE(media.api->newRecorderFactory, nullptr);
  // Each plugin fills in its own entries of the shared table and leaves the others null, so a
  // caller has to know which file to load for which backend.
  EXPECT_EQ(media.api->newCamera, nullptr);

  FfmpegPlugin::Loaded camera = FfmpegPlugin::Load(PluginLibrary::SearchPath(), FfmpegPluginApi::kCameraFileName);
  ASSERT_EQ(camera.status, PluginLibrary::Status::Loaded) << camera.error;
  ASSERT_NE(camera.api, nullptr);
  EXPECT_NE(camera.api->newCamera(""), nullptr);
  EXPECT_EQ(camera.api->newMovieDecoder, nullptr);
  // Load leaves the handle open for the caller. The next test begins by asserting that this
  // library is not mapped, which would fail in the same process if it stayed open.
  PluginLibrary::Close(media.handle);
}

// Looks for the name anywhere in a line of /proc/self/maps, so a bare file name matches whatever
// folder the library came from. If the list cannot be opened the answer is false.
bool Mapped(std::string_view file) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(file) != std::string::npos) return true;
  }
  return false;
}

// What the movie and recorder plugin made holds it: the library is unmapped once the last user
// lets go, the recorder only after its report has run, and opened again by the next use, the
// camera's plugin in the process or not.
TEST(FfmpegPluginTest, APluginIsClosedWhenItsLastUserLetsGoAndOpenedAgainForTheNext) {
  const std::string media(FfmpegPluginApi::kFileName), camera(FfmpegPluginApi::kCameraFileName);
  const auto splash = std::filesystem::path(__FILE__).parent_path() / "../../../assets/Videos/KorvaneSplash.mp4";
  TempDir dir;
  ErrorLines errors;
  // The second round shows that the library can be opened again after it was unmapped.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_FALSE(Mapped(media));
    // The clock stands at 0, so the movie is ended by Stop and not by playing through.
    FfmpegMoviePlayer movie([] { return 0.0; });
    movie.Play(splash.string(), engine::Color::black(), engine::IMoviePlayer::ControlMode::Full, [] {});
    ASSERT_TRUE(movie.isPlaying());
    EXPECT_TRUE(Mapped(media));
    movie.Stop();
    EXPECT_FALSE(Mapped(media)) << "the movie has ended";

    std::vector<std::function<void()>> queue;
    // Posted jobs are kept in the queue instead of run, which lets the test look at the library
    // between the end of the recording and its report.
    devices::PluginVideoRecorderFactory recorder(
        dir.path() / "recordings", [&queue](std::function<void()> f) { queue.push_back(std::move(f)); }, true);
    std::string reported;
    auto recording = recorder.Create({64, 64, 30, 44100, 2, 500000, 3}, [&reported](const std::string& path) {
      reported = path;
    });
    ASSERT_NE(recording, nullptr);
    // Four bytes for each of the 64 x 64 pixels, 16384 in all.
    std::vector<uint8_t> picture(64 * 64 * 4, 200);
    recording->CommitFrame(picture.data(), 64, 64, 0);
    // Nanoseconds: the recording ends 0.2 seconds after its one picture.
    recording->FinishWriting(200'000'000);
    recording.reset();
    EXPECT_TRUE(Mapped(media)) << "its report is the plugin's and still queued";
    while (!queue.empty()) {
      // The jobs are moved out first because a running job may post another, and growing the queue
      // would upset a loop over it. They are destroyed at the end of this loop body, so nothing
      // they hold keeps the library mapped when it is checked below.
      auto jobs = std::move(queue);
      queue.clear();
      for (auto& job : jobs) job();
    }
    EXPECT_FALSE(reported.empty());
    EXPECT_FALSE(Mapped(media)) << "the recording has reported";

    devices::PluginCamera cam;
    cam.Play(true, 320, 240);
    EXPECT_TRUE(Mapped(camera));
    cam.Stop();
    EXPECT_EQ(cam.frame().rgba, nullptr) << "the camera's pictures are freed";
  }
  // The text after << is evaluated on failure alone, so front() is not called on an empty list.
  EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

// Without the plugin the movie ends at once (its handler still runs), the camera stays stopped
// with its placeholder size and a recording does not start; each says why in an error line.
TEST(FfmpegPluginTest, BackendsFailCleanlyWhenThePluginCannotLoad) {
  TempDir empty;
  // One failed load, shared by the three backends below through the source, so each meets the same
  // error text.
  auto missing = std::make_shared<const FfmpegPlugin::Loaded>(FfmpegPlugin::Load({empty.path()}));
  ASSERT_EQ(missing->status, PluginLibrary::Status::NotFound);
  FfmpegPlugin::Source source = [missing] { return missing; };
  ErrorLines errors;

  FfmpegMoviePlayer movie([] { return 0.0; }, source);
  bool finished = false;
  movie.Play("videos/splash.mp4", engine::Color::black(), engine::IMoviePlayer::ControlMode::Full,
             [&finished] { finished = true; });
  EXPECT_TRUE(finished);
  EXPECT_FALSE(movie.isPlaying());
  EXPECT_FALSE(movie.hasDecoder());
  EXPECT_TRUE(movie.picture().empty());

  devices::PluginCamera camera("", source);
  camera.Play(true, 640, 480);
  EXPECT_FALSE(camera.isPlaying());
  EXPECT_EQ(camera.width(), engine::ICamera::kPlaceholderSize);
  EXPECT_EQ(camera.frame().rgba, nullptr);
  EXPECT_TRUE(camera.isStandIn()) << "the record panel says there is no camera";

  devices::PluginVideoRecorderFactory recorder(empty.path() / "recordings", [](std::function<void()> f) { f(); },
                                               false, source);
  engine::VideoRecorderSettings settings;
  settings.width = 64;
  settings.height = 64;
  EXPECT_EQ(recorder.Create(settings, [](const std::string&) {}), nullptr);
  recorder.Shutdown();

  // One line for each backend, in the order they were used: movie, camera, recorder.
  ASSERT_EQ(errors.lines.size(), 3u);
  EXPECT_TRUE(errors.lines[0].starts_with("Movie: cannot play videos/splash.mp4")) << errors.lines[0];
  EXPECT_TRUE(errors.lines[1].starts_with("Camera: cannot open")) << errors.lines[1];
  EXPECT_TRUE(errors.lines[2].starts_with("Recorder: cannot record")) << errors.lines[2];
  for (const std::string& line : errors.lines) {
    // The camera's line names this file too, because the shared result comes from a Load with the
    // default file name and not the camera's.
    EXPECT_NE(line.find(std::string(FfmpegPluginApi::kFileName) + " not found"), std::string::npos) << line;
  }
}

// Recordings of an earlier run (it crashed, or quit with a question open) are removed when the
// recorder is made and when it shuts down; the folder's other files stay.
TEST(FfmpegPluginTest, RecordingsLeftInTheFolderAreRemovedAtStartAndAtShutdown) {
  TempDir dir;
  const auto folder = dir.path() / "recordings";
  std::filesystem::create_directories(folder);
  auto touch = [&folder](const char* name) { std::ofstream(folder / name) << "x"; };
  // Directory order is unspecified, so the names are sorted before they are compared.
  auto names = [&folder] {
    std::vector<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(folder)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  };
  // No plugin can be found here, so the removal has to work without the library.
  auto missing = std::make_shared<const FfmpegPlugin::Loaded>(FfmpegPlugin::Load({dir.path()}));
  FfmpegPlugin::Source source = [missing] { return missing; };
  touch("recording-1.mp4");
  touch("recording-12.mp4");
  touch("notes.txt");
  devices::PluginVideoRecorderFactory recorder(folder, [](std::function<void()> f) { f(); }, false, source);
  EXPECT_EQ(names(), std::vector<std::string>{"notes.txt"});
  // Stands for a file that appears during the run; the Shutdown below has to remove it as well.
  touch("recording-13.mp4");
  recorder.Shutdown();
  EXPECT_EQ(names(), std::vector<std::string>{"notes.txt"});
}

}  // namespace
