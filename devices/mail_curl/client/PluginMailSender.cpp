#include "devices/mail_curl/client/PluginMailSender.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace devices {

namespace {

void ForwardLog(engine::LogType type, std::string_view message) { engine::Debug::Write(type, message); }

}  // namespace

PluginMailSender::PluginMailSender(Source plugin) : plugin_(std::move(plugin)) {}

PluginMailSender::~PluginMailSender() = default;

const PluginMailSender::Loaded& PluginMailSender::Get() {
  static const Loaded loaded = [] {
    Loaded l = Load(PluginLibrary::SearchPath());
    if (!l.api) engine::Debug::LogError(fmt::format("Mail: no SMTP sender ({})", l.error));
    return l;
  }();
  return loaded;
}

PluginMailSender::Loaded PluginMailSender::Load(const std::vector<std::filesystem::path>& folders) {
  Loaded loaded;
  PluginLibrary::Result library = PluginLibrary::Open(MailPluginApi::kFileName, MailPluginApi::kEntry, folders);
  loaded.status = library.status;
  if (!library.ok()) {
    loaded.error = library.error;
    return loaded;
  }
  static const PluginHost host{MailPluginApi::kVersion, sizeof(MailPluginApi), &ForwardLog};
  const MailPluginApi* api = reinterpret_cast<MailPluginEntry>(library.entry)(&host);
  if (!api || api->version != MailPluginApi::kVersion || api->size != sizeof(MailPluginApi)) {
    loaded.status = PluginLibrary::Status::IncompatibleVersion;
    loaded.error = fmt::format("{} is from another build of the app", library.file.string());
    return loaded;
  }
  loaded.api = api;
  return loaded;
}

void PluginMailSender::Send(const engine::MailServer& server, const engine::MailMessage& message, Done done) {
  engine::IMailSender* sender = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!sender_) {
      const Loaded& plugin = plugin_();
      if (!plugin.api) {
        failed_.emplace_back(std::move(done), plugin.error);
        return;
      }
      api_ = plugin.api;
      sender_ = api_->newSender();
    }
    sender = sender_.get();
  }
  sender->Send(server, message, std::move(done));
}

void PluginMailSender::InstallPump(engine::Engine& engine) {
  auto previous = std::move(engine.hooks().hostEvents);
  engine.hooks().hostEvents = [this, previous = std::move(previous)] {
    if (previous) previous();
    Poll();
  };
}

void PluginMailSender::Poll() {
  std::vector<std::pair<Done, std::string>> failed;
  engine::IMailSender* sender = nullptr;
  {
    std::lock_guard lock(mutex_);
    failed.swap(failed_);
    sender = sender_.get();
  }
  if (sender) api_->poll(*sender);
  for (auto& [done, why] : failed) {
    if (done) done(engine::MailResult::Failed, why);
  }
}

}  // namespace devices
