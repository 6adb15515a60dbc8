#pragma once
#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenKind.h"

namespace engine {

// A started tween, to configure it right after starting it and to stop it:
//   Tween::MoveX(node, 120, 0.3f).SetEase(Ease::OutQuad).OnComplete([this] { Hide(); });
// It holds only the tween's id: once the tween has ended every call does nothing.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(uint64_t id) : id_(id) {}

  uint64_t id() const { return id_; }
  // True while the tween runs (or waits for its delay).
  bool isRunning() const;
  explicit operator bool() const { return isRunning(); }

  TweenHandle& SetEase(Ease ease);
  // Seconds to wait before the tween starts (the start value is read when it starts).
  TweenHandle& SetDelay(float seconds);
  // Runs on unscaled time (ignoring Engine::SetTimeScale).
  TweenHandle& SetIgnoreTimeScale(bool ignore = true);
  // Plays `plays` times in all (-1: forever), restarting or going back and forth.
  TweenHandle& SetLoops(int plays, LoopType type = LoopType::Restart);
  // Starts from this value instead of the current one (x for one-number tweens).
  TweenHandle& SetFrom(float from);
  TweenHandle& SetFromVector(float x, float y, float z = 0);
  // The completion action: runs once, when the last play ends (not when cancelled, nor when
  // the owner is destroyed).
  TweenHandle& OnComplete(std::function<void()> action);
  // Called with the value on every step (value tweens, and any other as a watcher of x).
  TweenHandle& OnUpdate(std::function<void(float)> callback);
  // Ends the tween now; with `callOnComplete` its completion action runs.
  void Cancel(bool callOnComplete = false);

 private:
  uint64_t id_ = 0;
};

}  // namespace engine
