#include "devices/media_ffmpeg/client/PluginVideoRecorderFactory.h"

#include <system_error>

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

PluginVideoRecorderFactory::~PluginVideoRecorderFactory() { Shutdown(); }

std::unique_ptr<engine::IVideoRecorder> PluginVideoRecorderFactory::Create(
    const engine::VideoRecorderSettings& settings, engine::IVideoRecorder::Finished onFinished) {
  if (!factory_) {
    const FfmpegPlugin::Loaded& plugin = plugin_();
    if (!plugin.api || !plugin.api->newRecorderFactory) {
      engine::Debug::LogError(
          fmt::format("Recorder: cannot record ({})", plugin.api ? "not a recorder plugin" : plugin.error));
      return nullptr;
    }
    api_ = plugin.api;
    factory_ = api_->newRecorderFactory(folder_, post_, waitForFile_);
  }
  return factory_->Create(settings, std::move(onFinished));
}

void PluginVideoRecorderFactory::Shutdown() {
  if (factory_) api_->shutdownRecorders(*factory_);
  // The app is closing: no question about a recording is left, and reports still queued for the
  // main thread will not run.
  Sweep();
}

}  // namespace devices
