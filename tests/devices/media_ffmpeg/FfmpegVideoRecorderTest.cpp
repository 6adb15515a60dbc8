/*
 * Records short H.264 and AAC files with FfmpegVideoRecorderFactory and reads them back with
 * libavformat to check tracks, times and sizes. A factory makes a recorder, which takes pictures
 * and sound stamped in nanoseconds until FinishWriting or the factory's Shutdown ends the file.
 * The path then comes back through a posted function, which the tests collect and run themselves
 * once the recorder is gone. The times are made up by the tests, so a two-second recording does
 * not need two seconds. Further tests cover file permissions, planted links, refused formats,
 * recordings without pictures and the number of encoder threads.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "devices/media_ffmpeg/FfmpegVideoRecorder.h"
#include "engine/devices/HeadlessCamera.h"
#include "tests/devices/system/TempDir.h"

namespace {

// What ProbeFile found. A start of -1 means that no track of that kind was seen, while 0 is a real
// start time.
struct Probe {
  int streams = 0;
  std::string video, audio;
  double fps = 0, duration = 0, videoStart = -1, audioStart = -1;
  int sampleRate = 0, channels = 0, width = 0, height = 0;
  int64_t frames = 0;
};

// Reads a media file's tracks into a Probe, with times in seconds. A file that cannot be opened
// gives the untouched defaults, so a test sees 0 streams and not an error.
Probe ProbeFile(const std::string& path) {
  Probe p;
  AVFormatContext* ctx = nullptr;
  if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) < 0) return p;
  // Reads some of the packets to fill in values that the header alone may not give, such as the
  // average frame rate.
  avformat_find_stream_info(ctx, nullptr);
  p.streams = static_cast<int>(ctx->nb_streams);
  p.duration = static_cast<double>(ctx->duration) / AV_TIME_BASE;
  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    AVStream* s = ctx->streams[i];
    // Start times count in units of the track's own time base, so the two tracks can be compared
    // only after this conversion. A track without a start time counts as starting at 0.
    const double start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time * av_q2d(s->time_base);
    if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      p.video = avcodec_get_name(s->codecpar->codec_id);
      p.fps = av_q2d(s->avg_frame_rate);
      p.videoStart = start;
      p.width = s->codecpar->width;
      p.height = s->codecpar->height;
      p.frames = s->nb_frames;
    } else if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
      p.audio = avcodec_get_name(s->codecpar->codec_id);
      p.sampleRate = s->codecpar->sample_rate;
      p.channels = s->codecpar->ch_layout.nb_channels;
      p.audioStart = start;
    }
  }
  avformat_close_input(&ctx);
  return p;
}

// Records `seconds` with pictures committed every `frameStep` seconds and sound arriving in
// 10 ms buffers from `soundFrom` on; returns the reported path.
std::string Record(const std::filesystem::path& folder, double seconds, double frameStep, double soundFrom) {
  std::vector<std::function<void()>> posted;
  devices::FfmpegVideoRecorderFactory factory(folder, [&posted](std::function<void()> f) { posted.push_back(f); },
                                              /*waitForFile=*/true);
  engine::VideoRecorderSettings s{320, 180, 30, 44100, 2, 5909760, 3};
  // Tells three endings apart: "none" if no report came, empty if the file was not written,
  // otherwise the path.
  std::string reported = "none";
  auto recorder = factory.Create(s, [&reported](const std::string& path) { reported = path; });
  if (!recorder) return {};
  std::vector<uint8_t> picture(320 * 180 * 4);
  // 441 samples for each of 2 channels are 10 ms at 44100 Hz.
  std::vector<float> sound(441 * 2, 0.1f);
  // A buffer is stamped with the time it arrives, after its sound was captured, so the first one
  // comes 10 ms after soundFrom.
  double nextFrame = 0, nextSound = soundFrom + 0.01;
  // Walks through made-up time in steps of 1 ms, without waiting.
  for (int64_t ms = 0; ms <= static_cast<int64_t>(seconds * 1000); ++ms) {
    const double t = ms / 1000.0;
    // The tolerance absorbs the rounding error that builds up in nextFrame. With a step of 1/60
    // the pictures fall on 0, 17, 34 and 50 ms, the first whole milliseconds not before 0, 16.7,
    // 33.3 and 50.
    if (t + 1e-9 >= nextFrame) {
      engine::HeadlessCamera::Draw(picture.data(), 320, 180, t);
      recorder->CommitFrame(picture.data(), 320, 180, static_cast<int64_t>(std::llround(t * 1e9)));
      nextFrame += frameStep;
    }
    if (t + 1e-9 >= nextSound && t <= seconds) {
      recorder->CommitSamples(sound.data(), sound.size(), static_cast<int64_t>(std::llround(t * 1e9)));
      nextSound += 0.01;
    }
  }
  recorder->FinishWriting(static_cast<int64_t>(seconds * 1e9));
  // The recorder is let go before the reports run, so the path must not depend on it still
  // existing.
  recorder.reset();
  for (auto& f : posted) f();
  return reported;
}

TEST(FfmpegVideoRecorderTest, TracksStartTogetherAndLastTheRecordedTime) {
  // Pictures faster, slower and at the frame rate; sound from the start or late.
  struct Case {
    double frameStep, soundFrom;
  };
  for (const Case& c : {Case{1.0 / 60, 0}, Case{1.0 / 10, 0}, Case{1.0 / 30, 0.5}}) {
    TempDir dir;
    const std::string path = Record(dir.path(), 2.0, c.frameStep, c.soundFrom);
    ASSERT_FALSE(path.empty()) << "the file is reported";
    Probe p = ProbeFile(path);
    SCOPED_TRACE(testing::Message() << "frames every " << c.frameStep << " s, sound from " << c.soundFrom << " s");
    EXPECT_EQ(p.streams, 2);
    EXPECT_EQ(p.video, "h264");
    EXPECT_EQ(p.audio, "aac");
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, 180);
    EXPECT_DOUBLE_EQ(p.fps, 30);
    // 2 seconds at 30 a second. About 120 pictures come in at a step of 1/60, so half are dropped;
    // at 1/10 about 20 come in, and each fills three places.
    EXPECT_EQ(p.frames, 60) << "the frame-rate grid, gaps repeated, extras dropped";
    EXPECT_EQ(p.sampleRate, 44100);
    EXPECT_EQ(p.channels, 2);
    EXPECT_NEAR(p.duration, 2.0, 0.05);
    // Holds for the case with sound from 0.5 s as well: late sound must not make its track start
    // late.
    EXPECT_NEAR(p.videoStart, p.audioStart, 0.05);
  }
}

TEST(FfmpegVideoRecorderTest, ShutdownEndsARecordingStillGoing) {
  // The app closes while a screen still records (its recorder outlives the factory's shutdown):
  // the shutdown returns, the file ends at the last picture, and the late recorder is harmless.
  TempDir dir;
  std::vector<std::function<void()>> posted;
  devices::FfmpegVideoRecorderFactory factory(dir.path(), [&posted](std::function<void()> f) { posted.push_back(f); });
  std::string reported = "none";
  auto recorder = factory.Create({320, 180, 30, 44100, 2, 5909760, 3},
                                 [&reported](const std::string& path) { reported = path; });
  ASSERT_NE(recorder, nullptr);
  std::vector<uint8_t> picture(320 * 180 * 4);
  // 31 pictures, the last one stamped exactly 1 second; that stamp sets the length expected at the
  // end.
  for (int i = 0; i <= 30; ++i) {
    engine::HeadlessCamera::Draw(picture.data(), 320, 180, i / 30.0);
    recorder->CommitFrame(picture.data(), 320, 180, static_cast<int64_t>(std::llround(i / 30.0 * 1e9)));
  }
  // FinishWriting is never called here, so the shutdown alone has to complete the file.
  factory.Shutdown();
  // Stamped 2 seconds, after the shutdown: were it still taken, the file would last about 2
  // seconds and not 1.
  recorder->CommitFrame(picture.data(), 320, 180, static_cast<int64_t>(2e9));
  recorder.reset();
  for (auto& f : posted) f();
  ASSERT_NE(reported, "none") << "the file is reported";
  ASSERT_FALSE(reported.empty());
  EXPECT_NEAR(ProbeFile(reported).duration, 1.0, 0.1);
}

TEST(FfmpegVideoRecorderTest, RecordingsArePrivateAndNeverWrittenThroughALink) {
  TempDir dir;
  const std::filesystem::path folder = dir.path() / "recordings";
  // Without a mask, the permissions checked below are the ones the recorder asks for. The mask is
  // put back before the assertions, which may leave the test early.
  const ::mode_t oldMask = ::umask(0);
  ::mkdir(folder.c_str(), 0777);
  // A link planted on the first name points at a file of someone else's.
  const std::filesystem::path victim = dir.path() / "victim";
  { std::ofstream(victim) << "keep"; }
  // Takes the first name the recorder would use. Opening it for writing in the ordinary way would
  // follow the link and overwrite the victim.
  std::filesystem::create_symlink(victim, folder / "recording-1.mp4");
  const std::string path = Record(folder, 0.5, 1.0 / 30, 0);
  ::umask(oldMask);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(std::filesystem::path(path).filename(), "recording-2.mp4") << "the linked name is passed over";
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "under umask 000";
  std::ifstream in(victim);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");

  TempDir fresh;
  // Neither "data" nor "recordings" exists yet, so the recorder has to make both; the mode is
  // checked on the inner one.
  const std::filesystem::path made = fresh.path() / "data" / "recordings";
  const ::mode_t mask = ::umask(0);
  const std::string second = Record(made, 0.5, 1.0 / 30, 0);
  ::umask(mask);
  ASSERT_FALSE(second.empty());
  ASSERT_EQ(::stat(made.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "a folder the recorder makes";
}

TEST(FfmpegVideoRecorderTest, ABadFormatMakesNoRecording) {
  TempDir dir;
  devices::FfmpegVideoRecorderFactory factory(dir.path(), [](std::function<void()> f) { f(); });
  // A width of 0 here and a frame rate of 0 below: Create answers with null instead of a recorder
  // that fails later.
  EXPECT_EQ(factory.Create({0, 180, 30, 44100, 2, 5909760, 3}, nullptr), nullptr);
  EXPECT_EQ(factory.Create({320, 180, 0, 44100, 2, 5909760, 3}, nullptr), nullptr);
}

TEST(FfmpegVideoRecorderTest, ARecordingWithoutPicturesLeavesNoFile) {
  // Stopped before the first picture (sound only, or nothing at all): no MP4 without video.
  for (double soundFrom : {0.0, -1.0}) {
    TempDir dir;
    std::vector<std::function<void()>> posted;
    devices::FfmpegVideoRecorderFactory factory(dir.path(), [&posted](std::function<void()> f) { posted.push_back(f); },
                                                /*waitForFile=*/true);
    std::string reported = "none";
    auto recorder = factory.Create({320, 180, 30, 44100, 2, 5909760, 3},
                                   [&reported](const std::string& path) { reported = path; });
    ASSERT_NE(recorder, nullptr);
    std::vector<float> sound(441 * 2, 0.1f);
    // A negative soundFrom means no sound at all. Otherwise one 10 ms buffer arrives at 10 ms, and
    // the recording ends at 20 ms.
    if (soundFrom >= 0) recorder->CommitSamples(sound.data(), sound.size(), 10000000);
    recorder->FinishWriting(20000000);
    recorder.reset();
    for (auto& f : posted) f();
    // Empty and not "none": the report must come even though there is no file.
    EXPECT_EQ(reported, "") << "reported as not written";
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

// The threads of this process now.
std::size_t Threads() {
  // Linux lists one entry in /proc/self/task for each thread of the process.
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

TEST(FfmpegVideoRecorderTest, TheEncoderUsesAFewThreadsWhateverTheCoreCount) {
  // Left to itself libx264 starts one and a half threads per core, each with frames of its own.
  TempDir dir;
  std::vector<std::function<void()>> posted;
  devices::FfmpegVideoRecorderFactory factory(dir.path(), [&posted](std::function<void()> f) { posted.push_back(f); },
                                              /*waitForFile=*/true);
  // Taken after the factory is made, so the difference counts what the recorder and its encoder
  // add.
  const std::size_t before = Threads();
  auto recorder = factory.Create({1280, 720, 30, 44100, 2, 5909760, 3}, [](const std::string&) {});
  ASSERT_NE(recorder, nullptr);
  std::vector<uint8_t> picture(1280 * 720 * 4);
  // Ten pictures get the encoder working before its threads are counted.
  for (int i = 0; i < 10; ++i) {
    engine::HeadlessCamera::Draw(picture.data(), 1280, 720, i / 30.0);
    recorder->CommitFrame(picture.data(), 1280, 720, static_cast<int64_t>(std::llround(i / 30.0 * 1e9)));
  }
  // Has to come before FinishWriting, after which the threads may already be gone.
  const std::size_t during = Threads();
  // A third of a second, the length of ten pictures at 30 a second.
  recorder->FinishWriting(static_cast<int64_t>(1e9 / 3));
  recorder.reset();
  for (auto& f : posted) f();
  // The subtraction is unsigned: fewer threads than before would wrap to a huge number and fail
  // the check.
  EXPECT_LE(during - before, 6u) << "threads while encoding: " << during - before;
}

}  // namespace
