#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/media_ffmpeg/FfmpegPluginApi.h"
#include "devices/system/PluginLibrary.h"

namespace devices {

// The FFmpeg plugins as the program sees them: each loaded on first use, once per process.
class FfmpegPlugin {
 public:
  using Loaded = PluginLibrary::Offer<FfmpegPluginApi>;
  // Where a backend gets the plugin from (tests hand in one that fails).
  using Source = std::function<const Loaded&()>;

  // The movie and recorder plugin from the usual folders, loaded on the first call; every later
  // call gives the same answer (a plugin that failed to load is not tried again).
  static const Loaded& Get();
  // The camera plugin, likewise.
  static const Loaded& GetCamera();
  // Loads a plugin (the movie and recorder one by default) from these folders now.
  static Loaded Load(const std::vector<std::filesystem::path>& folders,
                     std::string_view fileName = FfmpegPluginApi::kFileName);
};

}  // namespace devices
