#pragma once
#include <string_view>

#include "devices/media_ffmpeg/FfmpegPluginApi.h"
#include "engine/core/Debug.h"

namespace devices {

// A plugin carries its own copy of the console log: its lines go on to the loading program's.
class PluginHostLog : public engine::ILogOutput {
 public:
  // Checks the host's version; false when the plugin must not be used by it. Sends the
  // plugin's log lines to the host from then on.
  static bool Attach(const FfmpegPluginApi::Host* host) {
    if (!host || host->version != FfmpegPluginApi::kVersion || host->size != sizeof(FfmpegPluginApi)) return false;
    if (host->log) {
      static PluginHostLog log(host->log);
      engine::Debug::SetOutput(&log);
    }
    return true;
  }

  void Write(engine::LogType type, std::string_view message) override { log_(type, message); }

 private:
  explicit PluginHostLog(void (*log)(engine::LogType, std::string_view)) : log_(log) {}

  void (*log_)(engine::LogType, std::string_view);
};

}  // namespace devices
