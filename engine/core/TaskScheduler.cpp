/*
 * Keeps coroutine tasks in a table of slots and resumes each one when its wait is over. Start
 * fills a slot and runs the body at once; an awaitable then calls SuspendCurrent, which records
 * the wait in the slot that running_ names, and ResumeTimed or ResumeEndOfFrame later passes that
 * slot to Resume. Waits are compared with the stored clock and phase, so SetClock and SetPhase
 * must come before those passes.
 */
#include "engine/core/TaskScheduler.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Node.h"

namespace engine {

namespace {
TaskScheduler* g_currentScheduler = nullptr;
// Clock values are sums of fixed steps; a due time within this margin counts as reached.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

// Runs while the exception is being handled, so the bare throw below rethrows the task's own
// exception. Returning normally sends the coroutine to its final suspension: the task ends, and a
// task awaiting it resumes as after a normal end.
void Task::promise_type::unhandled_exception() {
  // Where it came from: the task's owner, and the stack as far as the host can tell.
  const TaskScheduler* scheduler = TaskScheduler::current();
  const Component* owner = scheduler ? scheduler->runningOwner() : nullptr;
  const std::string where = owner ? fmt::format("in a task of {} on node {}\n", owner->TypeName(), owner->node().path())
                                  : std::string("in a task without an owner\n");
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::LogException(fmt::format("Exception in task: {}", e.what()), where + Debug::Backtrace());
  } catch (...) {
    Debug::LogException("Exception in task: unknown exception", where + Debug::Backtrace());
  }
}

TaskScheduler::TaskScheduler() {
  slots_.reserve(64);
  // Schedulers nest: the newest becomes current, and its destructor puts the earlier one back.
  previous_ = g_currentScheduler;
  g_currentScheduler = this;
}

TaskScheduler::~TaskScheduler() {
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].id) Free(i);
  }
  if (g_currentScheduler == this) g_currentScheduler = previous_;
}

TaskScheduler* TaskScheduler::current() { return g_currentScheduler; }

TaskHandle TaskScheduler::Start(Component* owner, Task task) {
  Task::Handle h = task.Release();
  if (!h) return {};
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s = Slot{};
  s.id = nextId_++;
  // Id 0 marks a free slot and an invalid handle, so the counter skips it when it wraps.
  if (nextId_ == 0) nextId_ = 1;
  s.owner = owner;
  s.root = h;
  s.leaf = h;
  ++live_;
  if (owner) ++owner->taskCount_;
  // Built before Resume, because the body may finish there and free the slot; the caller then gets
  // a handle that IsRunning already answers with false.
  TaskHandle handle{index, s.id};
  Resume(index);
  return handle;
}

void TaskScheduler::Resume(uint32_t index) {
  uint32_t previous = running_;
  running_ = index;
  {
    Slot& s = slots_[index];
    s.kind = WaitKind::None;
    s.running = true;
  }
  // The leaf is the innermost coroutine that waits. A nested task that ends passes control to its
  // parent, so only root.done() tells that the whole task is over.
  coro::coroutine_handle<> leaf = slots_[index].leaf;
  uint32_t id = slots_[index].id;
  leaf.resume();
  running_ = previous;
  // The vector may have grown while the task ran: look the slot up again.
  Slot& s = slots_[index];
  if (s.id != id) return;
  s.running = false;
  if (s.root.done() || s.stopRequested) {
    Free(index);
  } else if (s.kind == WaitKind::None) {
    Debug::LogError("A task awaited something that is not a frame-loop wait; it was stopped");
    Free(index);
  }
}

void TaskScheduler::Free(uint32_t index) {
  Slot& s = slots_[index];
  Task::Handle root = s.root;
  const Component* owner = s.owner;
  s = Slot{};
  free_.push_back(index);
  --live_;
  if (owner) --const_cast<Component*>(owner)->taskCount_;
  // Destroying the frame runs the task's destructors, which may stop other tasks: the slot is
  // already free by then.
  if (root) root.destroy();
}

void TaskScheduler::Stop(TaskHandle handle) {
  if (!handle.valid() || handle.slot >= slots_.size()) return;
  Slot& s = slots_[handle.slot];
  if (s.id != handle.id) return;
  // A coroutine must not be destroyed while it executes, so a running task is only marked; Resume
  // frees it once control comes back.
  if (s.running) {
    s.stopRequested = true;
  } else {
    Free(handle.slot);
  }
}

void TaskScheduler::StopAll(const Component* owner) {
  if (!owner || owner->taskCount_ == 0) return;
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (!s.id || s.owner != owner) continue;
    if (s.running) {
      s.stopRequested = true;
    } else {
      Free(i);
    }
  }
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
  if (!handle.valid() || handle.slot >= slots_.size()) return false;
  const Slot& s = slots_[handle.slot];
  return s.id == handle.id && !s.stopRequested;
}

void TaskScheduler::SuspendCurrent(coro::coroutine_handle<> leaf, WaitKind kind, double seconds, Predicate p,
                                   void* ctx) {
  DODA_FAIL_COND_MSG(!g_currentScheduler || g_currentScheduler->running_ == UINT32_MAX,
                     "A frame-loop wait was awaited outside a started task; it will never resume");
  g_currentScheduler->Wait(leaf, kind, seconds, p, ctx);
}

void TaskScheduler::Wait(coro::coroutine_handle<> leaf, WaitKind kind, double seconds, Predicate p, void* ctx) {
  Slot& s = slots_[running_];
  s.leaf = leaf;
  s.kind = kind;
  s.frame = frame_;
  s.phase = phase_;
  s.predicate = p;
  s.context = ctx;
  if (kind == WaitKind::Seconds) s.until = time_ + seconds;
  if (kind == WaitKind::RealSeconds) s.until = realTime_ + seconds;
}

void TaskScheduler::ResumeTimed() {
  // Tasks started during this pass wait at least until the next frame.
  const std::size_t n = slots_.size();
  for (uint32_t i = 0; i < n; ++i) {
    Slot& s = slots_[i];
    // A wait registered during this frame has s.frame equal to frame_ and is passed over, which
    // also covers a new task that took a freed slot below n.
    if (!s.id || s.running || s.frame >= frame_) continue;
    bool ready = false;
    switch (s.kind) {
      case WaitKind::NextFrame: ready = true; break;
      // With until at 10.5, a summed clock of 10.4999999995 is already due thanks to the margin,
      // instead of one frame late.
      case WaitKind::Seconds: ready = time_ + kTimeEpsilon >= s.until; break;
      case WaitKind::RealSeconds: ready = realTime_ + kTimeEpsilon >= s.until; break;
      case WaitKind::Until: ready = s.predicate(s.context); break;
      case WaitKind::While: ready = !s.predicate(s.context); break;
      default: break;
    }
    if (ready) Resume(i);
  }
}

void TaskScheduler::ResumeEndOfFrame() {
  const std::size_t n = slots_.size();
  for (uint32_t i = 0; i < n; ++i) {
    Slot& s = slots_[i];
    // With phase_ at 3, a wait begun in phase 2 of this frame resumes now, while one begun in
    // phase 3 stays.
    if (!s.id || s.running || s.kind != WaitKind::EndOfFrame) continue;
    // A task that began waiting in this very phase waits for the next frame's end.
    if (s.frame == frame_ && s.phase >= phase_) continue;
    Resume(i);
  }
}

// Takes the smallest remainder: with time_ at 10 and game-time waits due at 10.5 and 12 it returns
// 0.5. An overdue wait gives 0.
double TaskScheduler::SecondsToNextDue() const {
  double due = 1e9;
  for (const Slot& s : slots_) {
    if (!s.id || s.running) continue;
    switch (s.kind) {
      case WaitKind::Seconds: due = std::min(due, s.until - time_); break;
      case WaitKind::RealSeconds: due = std::min(due, s.until - realTime_); break;
      case WaitKind::None: break;
      default: return 0;
    }
  }
  return due < 0 ? 0 : due;
}

}  // namespace engine
