#pragma once
#include <cstddef>
#include <string_view>

#include "devices/system/PluginHost.h"
#include "engine/core/Debug.h"

namespace devices {

// Plugin side: the plugin's console log, forwarded to the loading program's.
class PluginHostLog : public engine::ILogOutput {
 public:
  // True when the host was built with this version and size of the plugin's offer; the
  // plugin's log lines go to the host from then on.
  static bool Attach(const PluginHost* host, int version, std::size_t apiSize) {
    if (!host || host->version != version || host->apiSize != apiSize) return false;
    if (host->log) {
      static PluginHostLog log(host->log);
      engine::Debug::SetOutput(&log);
    }
    return true;
  }
  // An entry's answer: api when Attach accepts the host for Api's version and size, else nullptr.
  template <class Api>
  static const Api* Offer(const PluginHost* host, const Api& api) {
    return Attach(host, Api::kVersion, sizeof(Api)) ? &api : nullptr;
  }

  void Write(engine::LogType type, std::string_view message) override { log_(type, message); }

 private:
  explicit PluginHostLog(void (*log)(engine::LogType, std::string_view)) : log_(log) {}

  void (*log_)(engine::LogType, std::string_view);
};

}  // namespace devices
