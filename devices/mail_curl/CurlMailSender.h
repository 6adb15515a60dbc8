#pragma once
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/devices/IMailSender.h"

namespace engine {
class Engine;
}

namespace devices {

// Sends mail with libcurl's SMTP client on a multi handle that the frame loop polls, so no
// send ever blocks a frame and no thread is started. The plain connection must be upgraded
// with STARTTLS (a server that does not offer it gets nothing), before any login; the
// certificate chain and the host name are checked against the system's authorities or the
// server's caFile. Completions run in the host-event phase of the frame that sees them end.
class CurlMailSender : public engine::IMailSender {
 public:
  CurlMailSender();
  // Transfers still running are abandoned; their completions never run.
  ~CurlMailSender() override;
  CurlMailSender(const CurlMailSender&) = delete;
  CurlMailSender& operator=(const CurlMailSender&) = delete;

  void Send(const engine::MailServer& server, const engine::MailMessage& message, Done done) override;
  // Polls the transfers in every host-event phase of the engine from now on.
  void InstallPump(engine::Engine& engine);
  // Starts the queued sends, advances the running ones and reports those that ended (main thread).
  void Poll();
  // Sends queued or running.
  std::size_t pending() const;

  // The message as it goes on the wire: headers and body with CRLF line ends.
  static std::string Format(const engine::MailMessage& message, const std::string& date);
  // What a developer setting up the mail should check for a failed transfer's libcurl code, or
  // nullptr when libcurl's own text says it best.
  static const char* FailureHint(int code);

 private:
  struct Transfer;
  void Start(std::unique_ptr<Transfer> transfer);

  void* multi_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Transfer>> queued_;
  std::list<std::unique_ptr<Transfer>> running_;
};

}  // namespace devices
