// The MP4 recorder's encoding speed against the ffmpeg program with the same settings (libx264
// veryfast at 5,909,760 bit/s capped, a key frame every 90 frames, no B-frames; AAC 128 kbit/s
// stereo at 44100 Hz), the same test picture (1280 x 720) and the same tone, both held to two
// cores, in one run (--benchmark_enable_random_interleaving interleaves their repetitions).
// Counters: pictures encoded per second of wall time ("fps"); the recorder must keep real time
// at 30 fps; the process's peak memory ("peakMB"), the same on any number of cores.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <vector>

#include <fmt/format.h>

#include "devices/media_ffmpeg/FfmpegVideoRecorder.h"
#include "engine/devices/HeadlessCamera.h"

namespace {

// Four seconds at 30 pictures a second make 120 pictures. 44100 / 30 is exactly 1470 sample frames
// per picture, so sound and picture lengths agree without a remainder.
constexpr int kWidth = 1280, kHeight = 720, kFps = 30, kRate = 44100, kSeconds = 4;

// Process id 0 means the calling thread. On Linux, threads and child processes started later
// inherit the mask, so this runs before the recorder is made.
void TwoCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(0, &set);
  CPU_SET(1, &set);
  sched_setaffinity(0, sizeof set, &set);
}

// Interleaved stereo with the same 440 Hz sine on both channels at a quarter of full scale.
// Tone(1470) returns 2940 floats, so size() counts floats and not sample frames.
std::vector<float> Tone(int frames) {
  std::vector<float> tone(static_cast<std::size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    tone[2 * i] = tone[2 * i + 1] = 0.25f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / kRate));
  }
  return tone;
}

std::filesystem::path Folder() {
  auto dir = std::filesystem::temp_directory_path() / "doda-recorder-bench";
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_RecorderEncode(benchmark::State& state) {
  TwoCores();
  const int frames = kSeconds * kFps;
  std::vector<std::vector<uint8_t>> pictures(kFps, std::vector<uint8_t>(kWidth * kHeight * 4));
  for (int i = 0; i < kFps; ++i) engine::HeadlessCamera::Draw(pictures[i].data(), kWidth, kHeight, i / double(kFps));
  // The whole tone, handed over a picture's worth at a time: the sound the ffmpeg program reads.
  const std::vector<float> tone = Tone(kRate * kSeconds);
  const std::size_t perPicture = static_cast<std::size_t>(kRate / kFps) * 2;
  for (auto _ : state) {
    std::vector<std::function<void()>> posted;
    devices::FfmpegVideoRecorderFactory factory(Folder(), [&posted](std::function<void()> f) { posted.push_back(f); },
                                                true);
    auto recorder = factory.Create({kWidth, kHeight, kFps, kRate, 2, 5909760, 3}, nullptr);
    for (int i = 0; i < frames; ++i) {
      const auto t = static_cast<int64_t>(i * 1e9 / kFps);
      recorder->CommitSamples(tone.data() + i * perPicture, perPicture, t + static_cast<int64_t>(1e9 / kFps));
      recorder->CommitFrame(pictures[i % kFps].data(), kWidth, kHeight, t);
    }
    recorder->FinishWriting(static_cast<int64_t>(kSeconds * 1e9));
  }
  std::filesystem::remove_all(Folder());
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The process's peak memory: the encoder's threads are capped, so it does not grow with the
  // machine's cores (the 30 test pictures held here take 110 MB of it).
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peakMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_FfmpegProgramEncode(benchmark::State& state) {
  const auto dir = Folder();
  const int frames = kSeconds * kFps;
  {
    // The inputs are written once, outside the timed loop. The block closes both streams, which
    // flushes them, before the program reads the files.
    std::vector<uint8_t> picture(kWidth * kHeight * 4);
    std::ofstream video(dir / "frames.rgba", std::ios::binary);
    for (int i = 0; i < frames; ++i) {
      engine::HeadlessCamera::Draw(picture.data(), kWidth, kHeight, (i % kFps) / double(kFps));
      video.write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
    }
    const std::vector<float> tone = Tone(kRate * kSeconds);
    std::ofstream sound(dir / "tone.f32", std::ios::binary);
    sound.write(reinterpret_cast<const char*>(tone.data()), static_cast<std::streamsize>(tone.size() * sizeof(float)));
  }
  // taskset gives the child the same two cores as TwoCores, and -y lets later iterations overwrite
  // ffmpeg.mp4 instead of stopping at the existing file.
  const std::string command = fmt::format(
      "taskset -c 0,1 ffmpeg -v error -y -f rawvideo -pix_fmt rgba -s {}x{} -r {} -i '{}' -f f32le -ar {} -ac 2 -i '{}' "
      "-c:v libx264 -preset veryfast -pix_fmt yuv420p -b:v 5909760 -maxrate 5909760 -bufsize 5909760 -g 90 -bf 0 "
      "-c:a aac -b:a 128k '{}'",
      kWidth, kHeight, kFps, (dir / "frames.rgba").string(), kRate, (dir / "tone.f32").string(),
      (dir / "ffmpeg.mp4").string());
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the ffmpeg program failed (is it installed?)");
      break;
    }
  }
  std::filesystem::remove_all(dir);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Wall time is measured because work on other threads or in a child process is missing from this
// thread's CPU time. Three iterations encode 360 pictures.
BENCHMARK(BM_RecorderEncode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FfmpegProgramEncode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
