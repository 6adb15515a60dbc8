#pragma once
#include <filesystem>
#include <memory>

#include "devices/media_ffmpeg/client/FfmpegPlugin.h"
#include "engine/devices/IVideoRecorder.h"

namespace devices {

// The FFmpeg MP4 recorder behind the plugin (see FfmpegVideoRecorderFactory): a recording
// loads the plugin, which is let go once no recording is left and every report has run (post
// must queue the report for later, as the main thread's queue does); when it cannot load,
// every recording fails to start (nullptr) with an error line saying why. Recordings left in the folder ("recording-N.mp4", each the
// user's face and voice) are removed when it is made and when it shuts down: none outlives the
// run whose question was about it.
class PluginVideoRecorderFactory : public engine::IVideoRecorderFactory {
 public:
  PluginVideoRecorderFactory(std::filesystem::path folder, FfmpegPluginApi::Post post, bool waitForFile = false,
                             FfmpegPlugin::Source plugin = FfmpegPlugin::Get);
  // Waits for the recordings still finishing.
  ~PluginVideoRecorderFactory() override;

  std::unique_ptr<engine::IVideoRecorder> Create(const engine::VideoRecorderSettings& settings,
                                                 engine::IVideoRecorder::Finished onFinished) override;
  // Waits until every recording has finished its file, then removes the recordings left.
  void Shutdown();
  // Removes every recording file in the folder.
  void Sweep();
  const std::filesystem::path& folder() const { return folder_; }

  // What holds the plugin: recordings not yet destroyed and reports not yet run.
  struct Users {
    PluginVideoRecorderFactory* owner = nullptr;
    int count = 0;
  };

 private:
  // Closes the plugin's factory and lets the plugin go when nothing uses it.
  void LetGoIfUnused();

  std::filesystem::path folder_;
  FfmpegPluginApi::Post post_;
  bool waitForFile_ = false;
  FfmpegPlugin::Source plugin_;
  const FfmpegPluginApi* api_ = nullptr;
  // Declared before the factory it made, so that it goes after it.
  FfmpegPlugin::Held held_;
  std::unique_ptr<engine::IVideoRecorderFactory> factory_;
  std::shared_ptr<Users> users_;
};

}  // namespace devices
