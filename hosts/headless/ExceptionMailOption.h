#pragma once
#include <filesystem>
#include <memory>

namespace engine {
class Engine;
}
namespace devices {
class PluginMailSender;
}

// The deployment's settings in the data folder, as both hosts read them at start: the app's
// addresses ("addresses.json", Korvane::Core::AppAddresses; a bad file is logged and the defaults
// stay), and the error mailer: its settings come from the file
// "exception-mail.json" in the data folder. When they turn it on, the platform layer is told
// to register the mailer and the SMTP sender is plugged in (libcurl's plugin, loaded by the first mail), polled every frame; otherwise the
// app has no mailer. A bad settings file is logged (never its password) and leaves it off.
struct ExceptionMailOption {
  // The SMTP sender (already plugged into Devices) when the mailer is on, else nullptr.
  static std::unique_ptr<devices::PluginMailSender> Setup(const std::filesystem::path& dataDir, engine::Engine& engine);
};
