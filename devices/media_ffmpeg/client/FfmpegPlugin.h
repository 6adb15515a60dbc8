#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devices/media_ffmpeg/FfmpegPluginApi.h"
#include "devices/system/PluginLibrary.h"

namespace devices {

// The FFmpeg plugins as the program sees them, each loaded when something first needs it. The
// movie and recorder plugin is closed when its last user lets go (the splash movie's decoder,
// the recorder's recordings), so that FFmpeg's libraries are mapped only while in use; the
// camera's stays once loaded (libavdevice cannot leave before libavformat).
class FfmpegPlugin {
 public:
  using Loaded = PluginLibrary::Offer<FfmpegPluginApi>;
  // A plugin as held by a user: whatever the plugin made must go before the last holder does.
  using Held = std::shared_ptr<const Loaded>;
  // Where a backend gets the plugin from (tests hand in one that fails).
  using Source = std::function<Held()>;

  // The movie and recorder plugin from the usual folders: loaded on the first call while no one
  // holds it, else the one held (a plugin that failed to load is not tried again).
  static Held Get();
  // The camera plugin, loaded on the first call and kept for the rest of the run.
  static Held GetCamera();
  // Loads a plugin (the movie and recorder one by default) from these folders now; it stays
  // loaded.
  static Loaded Load(const std::vector<std::filesystem::path>& folders,
                     std::string_view fileName = FfmpegPluginApi::kFileName);
};

}  // namespace devices
