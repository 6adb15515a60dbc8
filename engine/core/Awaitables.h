#pragma once
#include <utility>

#include "engine/core/TaskScheduler.h"

namespace engine {

// co_await NextFrame(): resume in the next frame's task phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<> h) const { TaskScheduler::SuspendCurrent(h, WaitKind::NextFrame, 0); }
  void await_resume() const noexcept {}
};

// co_await Seconds(t): resume once t seconds of scaled time have passed.
struct Seconds {
  double seconds;
  explicit Seconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<> h) const { TaskScheduler::SuspendCurrent(h, WaitKind::Seconds, seconds); }
  void await_resume() const noexcept {}
};

// co_await RealSeconds(t): resume once t seconds of unscaled (real) time have passed.
struct RealSeconds {
  double seconds;
  explicit RealSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<> h) const {
    TaskScheduler::SuspendCurrent(h, WaitKind::RealSeconds, seconds);
  }
  void await_resume() const noexcept {}
};

// co_await EndOfFrame(): resume after this frame's render phase.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<> h) const { TaskScheduler::SuspendCurrent(h, WaitKind::EndOfFrame, 0); }
  void await_resume() const noexcept {}
};

// Waits on a condition checked once per frame, from the next frame on.
template <class F, WaitKind Kind>
struct ConditionAwaiter {
  F predicate;
  static bool Call(void* self) { return static_cast<bool>(static_cast<ConditionAwaiter*>(self)->predicate()); }
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<> h) { TaskScheduler::SuspendCurrent(h, Kind, 0, &Call, this); }
  void await_resume() const noexcept {}
};

// co_await Until(pred): resume on the first frame where pred() is true.
template <class F>
ConditionAwaiter<F, WaitKind::Until> Until(F predicate) {
  return {std::move(predicate)};
}

// co_await While(pred): resume on the first frame where pred() is false.
template <class F>
ConditionAwaiter<F, WaitKind::While> While(F predicate) {
  return {std::move(predicate)};
}

}  // namespace engine
