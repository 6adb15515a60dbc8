#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Task.h"
#include "engine/core/TaskHandle.h"

namespace engine {

class Component;

// What a suspended task waits for.
enum class WaitKind : uint8_t { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until, While };

// Runs the timed tasks of every component: starts them, resumes them in their frame phase,
// and stops them (by handle, by owner) with their coroutine frames destroyed at once.
class TaskScheduler {
 public:
  using Predicate = bool (*)(void* context);

  TaskScheduler();
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Runs the task's body up to its first suspension, owned by `owner`.
  TaskHandle Start(Component* owner, Task task);
  // Stops one task; a task that is running right now ends at its next suspension.
  void Stop(TaskHandle handle);
  // Stops every task of one owner.
  void StopAll(const Component* owner);
  // True while the task has neither ended nor been stopped.
  bool IsRunning(TaskHandle handle) const;
  // Number of live tasks.
  std::size_t count() const { return live_; }
  // Seconds until a waiting task is next due (for hosts that sleep between frames): 0 when one
  // resumes every frame or polls a condition, a large number when none waits. Game-time waits
  // count at a time scale of 1.
  double SecondsToNextDue() const;

  // Tells the scheduler the frame's clock and phase (the frame loop calls this).
  void SetClock(double time, double realTime, int64_t frame) {
    time_ = time;
    realTime_ = realTime;
    frame_ = frame;
  }
  void SetPhase(int phase) { phase_ = phase; }
  // Resumes tasks waiting for the next frame, a time or a condition.
  void ResumeTimed();
  // Resumes tasks waiting for the end of the frame.
  void ResumeEndOfFrame();

  // Registers what the running task now waits for (called by the awaitables).
  static void SuspendCurrent(coro::coroutine_handle<> leaf, WaitKind kind, double seconds,
                             Predicate predicate = nullptr, void* context = nullptr);
  // The scheduler of the live frame loop.
  static TaskScheduler* current();
  // The owner of the task running now (nullptr between tasks, or for a task without one).
  const Component* runningOwner() const {
    return running_ < slots_.size() ? slots_[running_].owner : nullptr;
  }

 private:
  struct Slot {
    uint32_t id = 0;
    const Component* owner = nullptr;
    Task::Handle root{};
    coro::coroutine_handle<> leaf{};
    WaitKind kind = WaitKind::None;
    bool running = false;
    bool stopRequested = false;
    int phase = 0;
    int64_t frame = 0;
    double until = 0;
    Predicate predicate = nullptr;
    void* context = nullptr;
  };

  void Resume(uint32_t index);
  void Free(uint32_t index);
  void Wait(coro::coroutine_handle<> leaf, WaitKind kind, double seconds, Predicate p, void* ctx);

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  uint32_t running_ = UINT32_MAX;
  uint32_t nextId_ = 1;
  std::size_t live_ = 0;
  double time_ = 0;
  double realTime_ = 0;
  int64_t frame_ = 0;
  int phase_ = 0;
  TaskScheduler* previous_ = nullptr;
};

}  // namespace engine
