#pragma once
#include <mutex>
#include <vector>

#include "engine/devices/IMailSender.h"

namespace engine {

// The mail sender of hosts and tests without a network: keeps every message it is handed and
// reports it delivered in the next frame's host-event phase (through the live engine's main
// thread queue; with no engine, at the next Complete()).
class HeadlessMailSender : public IMailSender {
 public:
  struct Sent {
    MailServer server;
    MailMessage message;
  };

  void Send(const MailServer& server, const MailMessage& message, Done done) override;
  // Reports every send that is still waiting (for tests without an engine).
  void Complete();
  // Every message handed over so far.
  std::vector<Sent> sent() const;
  // The result the next sends report (Delivered unless set).
  void SetResult(MailResult result);

 private:
  mutable std::mutex mutex_;
  std::vector<Sent> sent_;
  std::vector<Done> waiting_;
  MailResult result_ = MailResult::Delivered;
};

}  // namespace engine
