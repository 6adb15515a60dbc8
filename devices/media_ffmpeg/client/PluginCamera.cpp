#include "devices/media_ffmpeg/client/PluginCamera.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace devices {

PluginCamera::PluginCamera(std::string device, FfmpegPlugin::Source plugin)
    : device_(std::move(device)), plugin_(std::move(plugin)) {}

void PluginCamera::Play(bool frontFacing, int width, int height) {
  if (!camera_) {
    const FfmpegPlugin::Loaded& plugin = plugin_();
    if (!plugin.api || !plugin.api->newCamera) {
      engine::Debug::LogError(
          fmt::format("Camera: cannot open ({})", plugin.api ? "not a camera plugin" : plugin.error));
      failed_ = true;
      return;
    }
    camera_ = plugin.api->newCamera(device_);
  }
  camera_->Play(frontFacing, width, height);
}

void PluginCamera::Stop() {
  if (camera_) camera_->Stop();
}

bool PluginCamera::isPlaying() const { return camera_ && camera_->isPlaying(); }

int PluginCamera::width() const { return camera_ ? camera_->width() : kPlaceholderSize; }

int PluginCamera::height() const { return camera_ ? camera_->height() : kPlaceholderSize; }

int PluginCamera::rotationAngle() const { return camera_ ? camera_->rotationAngle() : 0; }

bool PluginCamera::verticallyMirrored() const { return camera_ && camera_->verticallyMirrored(); }

engine::CameraFrame PluginCamera::frame() { return camera_ ? camera_->frame() : engine::CameraFrame{}; }

std::string PluginCamera::name() const {
  if (camera_) return camera_->name();
  return device_.empty() ? std::string("camera") : device_;
}

}  // namespace devices
