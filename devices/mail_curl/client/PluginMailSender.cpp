/*
 * Forwards mail to a sender supplied by a plugin, which the first Send obtains through plugin_ and
 * later ones reuse. Poll steps that sender, then reports the sends that found no plugin. The mutex
 * guards sender_ and failed_ but is released before Poll runs completions, so these may call Send
 * again.
 */
#include "devices/mail_curl/client/PluginMailSender.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace devices {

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
  return PluginLibrary::OpenOffer<MailPluginApi>(MailPluginApi::kFileName, folders);
}

void PluginMailSender::Send(const engine::MailServer& server, const engine::MailMessage& message, Done done) {
  ++sending_;
  // Counted off before the caller's completion runs, so busy() no longer includes this send there.
  done = [this, done = std::move(done)](engine::MailResult result, const std::string& why) {
    --sending_;
    if (done) done(result, why);
  };
  engine::IMailSender* sender = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!sender_) {
      const Loaded& plugin = plugin_();
      if (!plugin.api) {
        // sender_ stays null, so the next Send asks plugin_ again.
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
  // api_ is set together with sender_, so a sender implies a valid table.
  if (sender) api_->poll(*sender);
  for (auto& [done, why] : failed) {
    if (done) done(engine::MailResult::Failed, why);
  }
}

}  // namespace devices
