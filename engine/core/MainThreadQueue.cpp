/*
 * Passes callbacks from posting threads to the thread that calls Drain, using two lists swapped
 * under a mutex.
 */
#include "engine/core/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> fn) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(fn));
    wake = wake_;
  }
  // Called after unlocking, so it may use the queue itself.
  if (wake) wake();
}

void MainThreadQueue::SetWake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

void MainThreadQueue::Drain() {
  {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return;
    // Callbacks run unlocked; any they post wait for the next Drain.
    running_.swap(pending_);
  }
  for (auto& fn : running_) fn();
  running_.clear();
}

bool MainThreadQueue::empty() const {
  std::lock_guard lock(mutex_);
  return pending_.empty();
}

}  // namespace engine
