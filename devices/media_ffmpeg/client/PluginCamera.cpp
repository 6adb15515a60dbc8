/*
 * Forwards camera calls to a camera that a plugin makes on the first Play. Stop notes the camera's
 * last values, then lets go of the camera and the plugin, so size, rotation and mirroring are
 * answered by the live camera while there is one and from those notes afterwards. A Play after
 * Stop starts over with the source.
 */
#include "devices/media_ffmpeg/client/PluginCamera.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace devices {

PluginCamera::PluginCamera(std::string device, FfmpegPlugin::Source plugin)
    : device_(std::move(device)), plugin_(std::move(plugin)) {}

void PluginCamera::Play(bool frontFacing, int width, int height) {
  if (!camera_) {
    // The source must return a holder even on failure, because the error is read from it; the next
    // Play asks the source again.
    held_ = plugin_();
    if (!held_->api || !held_->api->newCamera) {
      engine::Debug::LogError(
          fmt::format("Camera: cannot open ({})", held_->api ? "not a camera plugin" : held_->error));
      failed_ = true;
      held_.reset();
      return;
    }
    camera_ = held_->api->newCamera(device_);
  }
  camera_->Play(frontFacing, width, height);
}

void PluginCamera::Stop() {
  if (!camera_) return;
  camera_->Stop();
  // Noted before the reset below, since the values come from the camera itself.
  last_ = {true,
           camera_->isStandIn(),
           camera_->verticallyMirrored(),
           camera_->width(),
           camera_->height(),
           camera_->rotationAngle(),
           camera_->name()};
  // The camera's thread has ended: the camera and its pictures go until the next Play.
  camera_.reset();
  // Released last: destroying the camera runs the plugin's code.
  held_.reset();
}

bool PluginCamera::isPlaying() const { return camera_ && camera_->isPlaying(); }

int PluginCamera::width() const { return camera_ ? camera_->width() : last_.width; }

int PluginCamera::height() const { return camera_ ? camera_->height() : last_.height; }

int PluginCamera::rotationAngle() const { return camera_ ? camera_->rotationAngle() : last_.rotation; }

bool PluginCamera::verticallyMirrored() const { return camera_ ? camera_->verticallyMirrored() : last_.mirrored; }

engine::CameraFrame PluginCamera::frame() { return camera_ ? camera_->frame() : engine::CameraFrame{}; }

std::string PluginCamera::name() const {
  if (camera_) return camera_->name();
  if (last_.opened) return last_.name;
  return device_.empty() ? std::string("camera") : device_;
}

}  // namespace devices
