/*
 * Loads the FFmpeg plugins and keeps the outcome. Get and GetCamera hold separate results, so a
 * failure of one does not affect the other, while Load opens the library without logging or
 * remembering.
 */
#include "devices/media_ffmpeg/client/FfmpegPlugin.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace devices {

namespace {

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
  // A local static is initialised once even when threads race here, so the log line comes once.
  static const Loaded loaded = LoadLogged(FfmpegPluginApi::kFileName);
  return loaded;
}

const FfmpegPlugin::Loaded& FfmpegPlugin::GetCamera() {
  static const Loaded loaded = LoadLogged(FfmpegPluginApi::kCameraFileName);
  return loaded;
}

FfmpegPlugin::Loaded FfmpegPlugin::Load(const std::vector<std::filesystem::path>& folders, std::string_view fileName) {
  return PluginLibrary::OpenOffer<FfmpegPluginApi>(fileName, folders);
}

}  // namespace devices
