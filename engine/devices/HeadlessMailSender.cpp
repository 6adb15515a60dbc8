/*
 * Records each message under a lock and reports its result later, through the engine's queue or,
 * without one, from Complete().
 */
#include "engine/devices/HeadlessMailSender.h"

#include <utility>

#include "engine/core/Engine.h"

namespace engine {

void HeadlessMailSender::Send(const MailServer& server, const MailMessage& message, Done done) {
  MailResult result;
  {
    std::lock_guard lock(mutex_);
    sent_.push_back({server, message});
    // With an engine the result is fixed here, so a later SetResult does not alter this send;
    // without one, Complete() reads it.
    result = result_;
  }
  if (Engine* engine = Engine::current()) {
    engine->mainThread().Post([done = std::move(done), result] {
      if (done) done(result, {});
    });
    return;
  }
  std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(done));
}

void HeadlessMailSender::Complete() {
  std::vector<Done> waiting;
  MailResult result;
  {
    std::lock_guard lock(mutex_);
    // Taking the list out lets the callbacks run unlocked, so one may call Send without
    // deadlocking; that send waits for the next Complete().
    waiting.swap(waiting_);
    result = result_;
  }
  for (auto& done : waiting) {
    if (done) done(result, {});
  }
}

std::vector<HeadlessMailSender::Sent> HeadlessMailSender::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

void HeadlessMailSender::SetResult(MailResult result) {
  std::lock_guard lock(mutex_);
  result_ = result;
}

}  // namespace engine
