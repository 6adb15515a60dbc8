/*
 * Creates the plugin's recorder factory at the first recording and passes that and later requests
 * to it. Until then there is nothing to shut down, and after a failed load the next Create asks
 * plugin_ again.
 */
#include "devices/media_ffmpeg/client/PluginVideoRecorderFactory.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace devices {

PluginVideoRecorderFactory::PluginVideoRecorderFactory(std::filesystem::path folder, FfmpegPluginApi::Post post,
                                                       bool waitForFile, FfmpegPlugin::Source plugin)
    : folder_(std::move(folder)), post_(std::move(post)), waitForFile_(waitForFile), plugin_(std::move(plugin)) {}

// Runs while factory_ still exists; the members are destroyed after this body.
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
    // Kept for Shutdown, which reaches the factory through the plugin's function table. It is set
    // before factory_, so a non-null factory_ implies a non-null api_.
    api_ = plugin.api;
    factory_ = api_->newRecorderFactory(folder_, post_, waitForFile_);
  }
  return factory_->Create(settings, std::move(onFinished));
}

void PluginVideoRecorderFactory::Shutdown() {
  if (factory_) api_->shutdownRecorders(*factory_);
}

}  // namespace devices
