#pragma once
#include <memory>
#include <string>

#include "devices/media_ffmpeg/client/FfmpegPlugin.h"
#include "engine/devices/ICamera.h"

namespace devices {

// The FFmpeg camera behind its plugin (doda-camera-ffmpeg.so): Play loads the plugin and opens
// the camera, Stop closes the camera and frees its pictures; until the first
// Play (and for good when the plugin cannot load, with an error line) it reads as a stopped
// camera with no picture.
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
  bool isStandIn() const override { return camera_ ? camera_->isStandIn() : failed_ || last_.standIn; }

 private:
  std::string device_;
  FfmpegPlugin::Source plugin_;
  // Declared before the camera it made, so that it goes after it.
  FfmpegPlugin::Held held_;
  std::unique_ptr<engine::ICamera> camera_;
  // The plugin could not load: there is no camera at all.
  bool failed_ = false;
  // What the camera last was, answered once it is closed.
  struct Last {
    bool opened = false, standIn = false, mirrored = false;
    int width = kPlaceholderSize, height = kPlaceholderSize, rotation = 0;
    std::string name;
  } last_;
};

}  // namespace devices
