// The entry of doda-media-ffmpeg.so: the app loads it only when a movie plays or a recording
// starts, so that FFmpeg's libraries are not mapped before.
#include <memory>

#include "devices/media_ffmpeg/FfmpegMovieDecoder.h"
#include "devices/media_ffmpeg/FfmpegPluginApi.h"
#include "devices/media_ffmpeg/FfmpegVideoRecorder.h"
#include "devices/system/PluginOffer.h"

namespace {

const devices::FfmpegPluginApi& Api() {
  static const devices::FfmpegPluginApi api = [] {
    devices::FfmpegPluginApi a;
    a.newMovieDecoder = []() -> std::unique_ptr<IMovieDecoder> { return std::make_unique<FfmpegMovieDecoder>(); };
    a.decodeSound = &FfmpegMovieDecoder::DecodeSound;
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
    const devices::PluginHost* host) {
  return devices::PluginOffer::For(host, Api());
}
