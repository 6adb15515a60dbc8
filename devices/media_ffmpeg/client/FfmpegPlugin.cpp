#include "devices/media_ffmpeg/client/FfmpegPlugin.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace devices {

namespace {

void ForwardLog(engine::LogType type, std::string_view message) { engine::Debug::Write(type, message); }

FfmpegPlugin::Loaded LoadLogged(std::string_view fileName) {
  FfmpegPlugin::Loaded l = FfmpegPlugin::Load(PluginLibrary::SearchPath(), fileName);
  if (l.api) {
    engine::Debug::Log(fmt::format("Media: FFmpeg loaded from {}", l.file.string()));
  } else {
    engine::Debug::LogError(fmt::format("Media: no FFmpeg ({})", l.error));
  }
  return l;
}

}  // namespace

const FfmpegPlugin::Loaded& FfmpegPlugin::Get() {
  static const Loaded loaded = LoadLogged(FfmpegPluginApi::kFileName);
  return loaded;
}

const FfmpegPlugin::Loaded& FfmpegPlugin::GetCamera() {
  static const Loaded loaded = LoadLogged(FfmpegPluginApi::kCameraFileName);
  return loaded;
}

FfmpegPlugin::Loaded FfmpegPlugin::Load(const std::vector<std::filesystem::path>& folders, std::string_view fileName) {
  Loaded loaded;
  PluginLibrary::Result library = PluginLibrary::Open(fileName, FfmpegPluginApi::kEntry, folders);
  loaded.status = library.status;
  loaded.file = library.file;
  if (!library.ok()) {
    loaded.error = library.error;
    return loaded;
  }
  static const PluginHost host{FfmpegPluginApi::kVersion, sizeof(FfmpegPluginApi), &ForwardLog};
  auto entry = reinterpret_cast<FfmpegPluginEntry>(library.entry);
  const FfmpegPluginApi* api = entry(&host);
  if (!api || api->version != FfmpegPluginApi::kVersion || api->size != sizeof(FfmpegPluginApi)) {
    loaded.status = PluginLibrary::Status::IncompatibleVersion;
    loaded.error = fmt::format("{} is from another build of the app", library.file.string());
    return loaded;
  }
  loaded.api = api;
  return loaded;
}

}  // namespace devices
