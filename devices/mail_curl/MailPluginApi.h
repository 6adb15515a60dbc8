#pragma once
#include <cstddef>
#include <memory>
#include <string_view>

#include "devices/system/PluginHost.h"
#include "engine/devices/IMailSender.h"

namespace devices {

// What the mail plugin (doda-mail-curl.so: libcurl and the ~30 libraries behind it) offers the
// program that loads it; see FfmpegPluginApi for the rules both sides keep.
struct MailPluginApi {
  static constexpr int kVersion = 1;
  static constexpr std::string_view kFileName = "doda-mail-curl.so";
  static constexpr std::string_view kEntry = "doda_mail_plugin";

  int version = kVersion;
  std::size_t size = sizeof(MailPluginApi);
  // The SMTP sender (see CurlMailSender).
  std::unique_ptr<engine::IMailSender> (*newSender)() = nullptr;
  // Advances a sender's transfers and reports those that ended (main thread).
  void (*poll)(engine::IMailSender& sender) = nullptr;
};

// The plugin's entry: nullptr when the host is of another version.
using MailPluginEntry = const MailPluginApi* (*)(const PluginHost* host);

}  // namespace devices
