#pragma once
#include <memory>
#include <string>

#include "devices/media_ffmpeg/client/FfmpegPlugin.h"
#include "engine/devices/ICamera.h"

namespace devices {

// The FFmpeg camera behind its plugin (doda-camera-ffmpeg.so): the first Play loads the plugin and opens the camera;
// until then (and for good when the plugin cannot load, with an error line) it reads as a
// stopped camera with no picture.
class PluginCamera : public engine::ICamera {
 public:
  // device: a V4L2 device path; empty: the first one found.
  explicit PluginCamera(std::string device = {}, FfmpegPlugin::Source plugin = FfmpegPlugin::GetCamera);

  void Play(bool frontFacing, int width, int height) override;
  void Stop() override;
  bool isPlaying() const override;
  int width() const override;
  int height() const override;
  int rotationAngle() const override;
  bool verticallyMirrored() const override;
  engine::CameraFrame frame() override;
  std::string name() const override;
  bool isStandIn() const override { return camera_ ? camera_->isStandIn() : failed_; }

 private:
  std::string device_;
  FfmpegPlugin::Source plugin_;
  std::unique_ptr<engine::ICamera> camera_;
  // The plugin could not load: there is no camera at all.
  bool failed_ = false;
};

}  // namespace devices
