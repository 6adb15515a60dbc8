// The FFmpeg plugin's one entry: the app loads doda-media-ffmpeg.so only when a movie plays, a
// recording starts or the camera opens, so that FFmpeg's libraries are not mapped before.
#include <memory>

#include "devices/media_ffmpeg/FfmpegCamera.h"
#include "devices/media_ffmpeg/FfmpegMovieDecoder.h"
#include "devices/media_ffmpeg/FfmpegPluginApi.h"
#include "devices/media_ffmpeg/FfmpegVideoRecorder.h"
#include "engine/core/Debug.h"

namespace {

// The plugin carries its own copy of the console log; its lines go on to the program's.
class HostLog : public engine::ILogOutput {
 public:
  explicit HostLog(void (*log)(engine::LogType, std::string_view)) : log_(log) {}
  void Write(engine::LogType type, std::string_view message) override { log_(type, message); }

 private:
  void (*log_)(engine::LogType, std::string_view);
};

const devices::FfmpegPluginApi& Api() {
  static const devices::FfmpegPluginApi api = [] {
    devices::FfmpegPluginApi a;
    a.newMovieDecoder = []() -> std::unique_ptr<IMovieDecoder> { return std::make_unique<FfmpegMovieDecoder>(); };
    a.decodeSound = &FfmpegMovieDecoder::DecodeSound;
    a.newCamera = [](const std::string& device) -> std::unique_ptr<engine::ICamera> {
      return std::make_unique<devices::FfmpegCamera>(device);
    };
    a.newRecorderFactory = [](const std::filesystem::path& folder, devices::FfmpegPluginApi::Post post,
                              bool waitForFile) -> std::unique_ptr<engine::IVideoRecorderFactory> {
      return std::make_unique<devices::FfmpegVideoRecorderFactory>(folder, std::move(post), waitForFile);
    };
    a.shutdownRecorders = [](engine::IVideoRecorderFactory& factory) {
      static_cast<devices::FfmpegVideoRecorderFactory&>(factory).Shutdown();
    };
    return a;
  }();
  return api;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const devices::FfmpegPluginApi* doda_ffmpeg_plugin(
    const devices::FfmpegPluginApi::Host* host) {
  if (!host || host->version != devices::FfmpegPluginApi::kVersion || host->size != sizeof(devices::FfmpegPluginApi)) {
    return nullptr;
  }
  if (host->log) {
    static HostLog log(host->log);
    engine::Debug::SetOutput(&log);
  }
  return &Api();
}
