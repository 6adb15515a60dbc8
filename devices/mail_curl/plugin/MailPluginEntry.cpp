// The entry of doda-mail-curl.so, loaded by the first mail the app sends.
#include <memory>

#include "devices/mail_curl/CurlMailSender.h"
#include "devices/mail_curl/MailPluginApi.h"
#include "devices/system/PluginOffer.h"

namespace {

const devices::MailPluginApi& Api() {
  // The table is static, so a pointer to it stays good after the call.
  static const devices::MailPluginApi api = [] {
    devices::MailPluginApi a;
    a.newSender = []() -> std::unique_ptr<engine::IMailSender> { return std::make_unique<devices::CurlMailSender>(); };
    // The cast is unchecked: sender must be one that newSender made, since any other type here
    // would be undefined behaviour.
    a.poll = [](engine::IMailSender& sender) { static_cast<devices::CurlMailSender&>(sender).Poll(); };
    return a;
  }();
  return api;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const devices::MailPluginApi* doda_mail_plugin(
    const devices::PluginHost* host) {
  return devices::PluginOffer::For(host, Api());
}
