#include "devices/media_ffmpeg/client/PluginVideoRecorderFactory.h"

#include <malloc.h>

#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace devices {

PluginVideoRecorderFactory::PluginVideoRecorderFactory(std::filesystem::path folder, FfmpegPluginApi::Post post,
                                                       bool waitForFile, FfmpegPlugin::Source plugin)
    : folder_(std::move(folder)), post_(std::move(post)), waitForFile_(waitForFile), plugin_(std::move(plugin)) {
  // Left by a run that ended before it could delete them.
  Sweep();
}

void PluginVideoRecorderFactory::Sweep() {
  std::error_code ec;
  int removed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("recording-", 0) != 0 || entry.path().extension() != ".mp4") continue;
    std::error_code gone;
    if (std::filesystem::remove(entry.path(), gone)) ++removed;
  }
  if (removed > 0) engine::Debug::Log(fmt::format("Recorder: removed {} unsaved recordings from {}", removed, folder_.string()));
}

namespace {

// A recording made by the plugin, holding the plugin until it is destroyed.
class HeldRecorder : public engine::IVideoRecorder {
 public:
  HeldRecorder(FfmpegPlugin::Held held, std::unique_ptr<engine::IVideoRecorder> inner, std::function<void()> gone)
      : held_(std::move(held)), inner_(std::move(inner)), gone_(std::move(gone)) {}
  ~HeldRecorder() override {
    inner_.reset();
    gone_();
  }
  void CommitFrame(const uint8_t* rgba, int width, int height, int64_t timestamp) override {
    inner_->CommitFrame(rgba, width, height, timestamp);
  }
  void CommitSamples(const float* samples, std::size_t count, int64_t timestamp) override {
    inner_->CommitSamples(samples, count, timestamp);
  }
  void FinishWriting(int64_t timestamp) override { inner_->FinishWriting(timestamp); }

 private:
  FfmpegPlugin::Held held_;
  std::unique_ptr<engine::IVideoRecorder> inner_;
  std::function<void()> gone_;
};

}  // namespace

PluginVideoRecorderFactory::~PluginVideoRecorderFactory() {
  Shutdown();
  if (users_) users_->owner = nullptr;
  if (users_ && users_->count > 0 && held_) {
    // A report still queued is the plugin's code: the plugin stays for the rest of the run.
    static auto* kept = new std::vector<FfmpegPlugin::Held>;
    kept->push_back(held_);
  }
}

std::unique_ptr<engine::IVideoRecorder> PluginVideoRecorderFactory::Create(
    const engine::VideoRecorderSettings& settings, engine::IVideoRecorder::Finished onFinished) {
  if (!factory_) {
    FfmpegPlugin::Held plugin = plugin_();
    if (!plugin->api || !plugin->api->newRecorderFactory) {
      engine::Debug::LogError(
          fmt::format("Recorder: cannot record ({})", plugin->api ? "not a recorder plugin" : plugin->error));
      return nullptr;
    }
    held_ = std::move(plugin);
    api_ = held_->api;
    factory_ = api_->newRecorderFactory(folder_, post_, waitForFile_);
    users_ = std::make_shared<Users>();
    users_->owner = this;
  }
  std::weak_ptr<Users> weak = users_;
  FfmpegPluginApi::Post post = post_;
  auto release = [weak] {
    auto users = weak.lock();
    if (users && --users->count == 0 && users->owner) users->owner->LetGoIfUnused();
  };
  // The report runs inside a job of the plugin's: the count drops on a later turn of the queue.
  auto report = [onFinished = std::move(onFinished), post, release](const std::string& path) {
    if (onFinished) onFinished(path);
    if (post) post(release);
  };
  std::unique_ptr<engine::IVideoRecorder> inner = factory_->Create(settings, std::move(report));
  if (!inner) {
    LetGoIfUnused();
    return nullptr;
  }
  users_->count += 2;  // the recording and its report
  return std::make_unique<HeldRecorder>(held_, std::move(inner), release);
}

void PluginVideoRecorderFactory::LetGoIfUnused() {
  if (!factory_ || (users_ && users_->count > 0)) return;
  // Every recording has reported: its thread is ending, and joined here.
  api_->shutdownRecorders(*factory_);
  factory_.reset();
  api_ = nullptr;
  users_->owner = nullptr;
  users_.reset();
  held_.reset();
  // A recording frees tens of megabytes of pictures and encoder buffers, which the allocator
  // would otherwise keep (its threshold for mapping blocks of their own rises with them).
  malloc_trim(0);
}

void PluginVideoRecorderFactory::Shutdown() {
  if (factory_) api_->shutdownRecorders(*factory_);
  // The app is closing: no question about a recording is left, and reports still queued for the
  // main thread will not run.
  Sweep();
}

}  // namespace devices
