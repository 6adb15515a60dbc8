#include "devices/media_ffmpeg/client/FfmpegPlugin.h"

#include <mutex>

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace devices {

namespace {

// One plugin file: the copy in use, if any, and a failure (or a plugin that must stay) kept for
// good.
struct PluginSlot {
  std::mutex mutex;
  std::weak_ptr<const FfmpegPlugin::Loaded> live;
  FfmpegPlugin::Held kept;
};

PluginSlot& Slot(bool camera) {
  static PluginSlot media, cam;
  return camera ? cam : media;
}

FfmpegPlugin::Held Acquire(bool camera) {
  const std::string_view fileName = camera ? FfmpegPluginApi::kCameraFileName : FfmpegPluginApi::kFileName;
  PluginSlot& slot = Slot(camera);
  std::lock_guard lock(slot.mutex);
  if (slot.kept) return slot.kept;
  if (FfmpegPlugin::Held held = slot.live.lock()) return held;
  FfmpegPlugin::Loaded l = FfmpegPlugin::Load(PluginLibrary::SearchPath(), fileName);
  if (!l.api) {
    engine::Debug::LogError(fmt::format("Media: no FFmpeg ({})", l.error));
    slot.kept = std::make_shared<const FfmpegPlugin::Loaded>(std::move(l));
    return slot.kept;
  }
  engine::Debug::Log(fmt::format("Media: FFmpeg loaded from {}", l.file.string()));
  FfmpegPlugin::Held held(new FfmpegPlugin::Loaded(std::move(l)), [](const FfmpegPlugin::Loaded* p) {
    void* handle = p->handle;
    delete p;
    PluginLibrary::Close(handle);
  });
  slot.live = held;
  // libavdevice adds its devices to libavformat's lists of formats, which would point into
  // unmapped memory once it went while libavformat stayed (the recorder's plugin holds it): the
  // camera's plugin stays for the rest of the run.
  if (camera) slot.kept = held;
  return held;
}

}  // namespace

FfmpegPlugin::Held FfmpegPlugin::Get() { return Acquire(false); }

FfmpegPlugin::Held FfmpegPlugin::GetCamera() { return Acquire(true); }

FfmpegPlugin::Loaded FfmpegPlugin::Load(const std::vector<std::filesystem::path>& folders, std::string_view fileName) {
  return PluginLibrary::OpenOffer<FfmpegPluginApi>(fileName, folders);
}

}  // namespace devices
