#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "devices/mail_curl/MailPluginApi.h"
#include "devices/system/PluginLibrary.h"
#include "engine/devices/IMailSender.h"

namespace engine {
class Engine;
}

namespace devices {

// The SMTP sender behind the mail plugin: the first Send loads doda-mail-curl.so (once per
// process), so that a program that never mails never maps libcurl. When the plugin cannot
// load, each send ends Failed with the reason (an error line too), reported like any other
// ending: in a host-event phase, never from inside Send.
class PluginMailSender : public engine::IMailSender {
 public:
  using Loaded = PluginLibrary::Offer<MailPluginApi>;
  using Source = std::function<const Loaded&()>;

  explicit PluginMailSender(Source plugin = Get);
  ~PluginMailSender() override;

  void Send(const engine::MailServer& server, const engine::MailMessage& message, Done done) override;
  // Polls the transfers in every host-event phase of the engine from now on.
  void InstallPump(engine::Engine& engine);
  // Advances the sends and reports those that ended (main thread).
  void Poll();
  // True from a Send until its ending is reported: the transfers move on only when polled, so
  // a host that sleeps at rest keeps polling until then.
  bool busy() const { return sending_ > 0; }

  // The plugin from the usual folders, loaded on the first call; later calls give the same answer.
  static const Loaded& Get();
  // Loads the plugin from these folders now.
  static Loaded Load(const std::vector<std::filesystem::path>& folders);

 private:
  Source plugin_;
  std::mutex mutex_;
  const MailPluginApi* api_ = nullptr;
  std::unique_ptr<engine::IMailSender> sender_;
  // Sends that could not start, reported by the next Poll.
  std::vector<std::pair<Done, std::string>> failed_;
  // Sends not reported yet (main thread).
  int sending_ = 0;
};

}  // namespace devices
