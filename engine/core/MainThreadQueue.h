#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Callbacks that device backends hand to the main thread; the frame loop runs them in its
// host-event phase. Posting is safe from any thread.
class MainThreadQueue {
 public:
  // Queues a callback for the next host-event phase.
  void Post(std::function<void()> fn);
  // Runs every queued callback, in posting order (the frame loop calls this).
  void Drain();
  bool empty() const;
  // Called after every Post, from the posting thread: wakes a host that sleeps until work comes.
  void SetWake(std::function<void()> wake);

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
  std::function<void()> wake_;
};

}  // namespace engine
