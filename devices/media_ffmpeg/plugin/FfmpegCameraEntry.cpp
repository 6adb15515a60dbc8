// The entry of doda-camera-ffmpeg.so: the camera through libavdevice, loaded when the camera
// first opens.
#include <memory>

#include "devices/media_ffmpeg/FfmpegCamera.h"
#include "devices/media_ffmpeg/FfmpegPluginApi.h"
#include "devices/system/PluginOffer.h"

namespace {

const devices::FfmpegPluginApi& Api() {
  static const devices::FfmpegPluginApi api = [] {
    devices::FfmpegPluginApi a;
    a.newCamera = [](const std::string& device) -> std::unique_ptr<engine::ICamera> {
      return std::make_unique<devices::FfmpegCamera>(device);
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
