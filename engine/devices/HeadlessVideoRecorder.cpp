/*
 * Counts frames and samples without encoding them and writes the totals as one line of text at the
 * end. The factory picks a numbered file and hands it to a new recorder, which takes frames and
 * samples until FinishWriting. From then on commits are ignored, and the result goes out once,
 * through the main-thread queue when an engine is current.
 */
#include "engine/devices/HeadlessVideoRecorder.h"
#include "engine/platform/PrivateFiles.h"

#include <atomic>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {

class HeadlessVideoRecorder : public IVideoRecorder {
 public:
  HeadlessVideoRecorder(std::filesystem::path file, const VideoRecorderSettings& settings, Finished onFinished)
      : file_(std::move(file)), settings_(settings), onFinished_(std::move(onFinished)) {}

  void CommitFrame(const uint8_t*, int width, int height, int64_t timestamp) override {
    // A frame of another size than the settings is dropped whole: it neither counts nor moves the
    // first and last times.
    if (finished_ || width != settings_.width || height != settings_.height) return;
    if (frames_ == 0) first_ = timestamp;
    last_ = timestamp;
    ++frames_;
  }

  void CommitSamples(const float*, std::size_t count, int64_t) override {
    // The count covers all channels, so it is divided down to moments in time: 960 floats in
    // stereo add 480. The max keeps a channel count of 0 from dividing by zero.
    if (!finished_) samples_.fetch_add(static_cast<int64_t>(count / std::max(settings_.channelCount, 1)));
  }

  void FinishWriting(int64_t timestamp) override {
    if (finished_) return;
    finished_ = true;
    // Stays empty when the write fails, which is how the callback learns of it.
    std::string path;
    std::error_code ec;
    if (PrivateFiles::WriteFile(file_, fmt::format("frames={} samples={} first={:.3f} last={:.3f} end={:.3f} size={}x{} fps={}\n", frames_,
                         samples_.load(), first_ / 1e9, last_ / 1e9, timestamp / 1e9, settings_.width,
                         settings_.height, settings_.frameRate), ec)) {
      path = file_.string();
    } else {
      Debug::LogError(fmt::format("Recorder: cannot write {}", file_.string()));
    }
    Finished done = std::move(onFinished_);
    if (Engine* engine = Engine::current()) {
      // Captures copies and not the recorder, which may be gone when the queue runs.
      engine->mainThread().Post([done, path] {
        if (done) done(path);
      });
    } else if (done) {
      done(path);
    }
  }

 private:
  std::filesystem::path file_;
  VideoRecorderSettings settings_;
  Finished onFinished_;
  bool finished_ = false;
  int64_t frames_ = 0;
  std::atomic<int64_t> samples_{0};
  int64_t first_ = 0;
  int64_t last_ = 0;
};

}  // namespace

HeadlessVideoRecorderFactory::HeadlessVideoRecorderFactory(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::unique_ptr<IVideoRecorder> HeadlessVideoRecorderFactory::Create(const VideoRecorderSettings& settings,
                                                                     IVideoRecorder::Finished onFinished) {
  std::error_code ec;
  std::filesystem::path folder = folder_.empty() ? std::filesystem::temp_directory_path(ec) / "doda-recordings" : folder_;
  PrivateFiles::MakeFolders(folder, ec);
  // The counter goes up before use, so a factory's first file is recording-1.mp4; SetFolder does
  // not restart it.
  auto file = folder / fmt::format("recording-{}.mp4", ++made_);
  return std::make_unique<HeadlessVideoRecorder>(file, settings, std::move(onFinished));
}

}  // namespace engine
