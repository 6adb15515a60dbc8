#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenState.h"

namespace engine {

// Runs the tweens of one engine in its frame's tween phase. A host (or a test) makes one right
// after its Engine and destroys it before the engine: making it installs it as the engine's
// `hooks().tweens` and as the current manager, which the static `Tween` calls use.
//
// Every tween has an owner (a node or a component); it ends silently, without its completion
// action, when the owner is destroyed. Node tweens (move, scale, rotate, size) are owned by
// their node. Tweens live in a pool of slots reused after they end, so a frame of running
// tweens allocates nothing.
class TweenManager {
 public:
  explicit TweenManager(Engine& engine);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The most recently made manager that still exists; nullptr when there is none.
  static TweenManager* current();

  // Anchored position x / y / both of a node, to a value, over `duration` seconds.
  TweenHandle MoveX(Node& node, float to, float duration);
  TweenHandle MoveY(Node& node, float to, float duration);
  TweenHandle Move(Node& node, Vector2 to, float duration);
  // Local scale of a node.
  TweenHandle Scale(Node& node, Vector3 to, float duration);
  // Local rotation (degrees on three axes) of a node, to a value.
  TweenHandle Rotate(Node& node, Vector3 to, float duration);
  // Local rotation around the z axis, to a value.
  TweenHandle RotateZ(Node& node, float to, float duration);
  // Adds `degrees` around `axis` (a unit axis such as (0, 0, 1)) to the local rotation.
  TweenHandle RotateAround(Node& node, Vector3 axis, float degrees, float duration);
  // The node's size delta.
  TweenHandle Size(Node& node, Vector2 to, float duration);
  // A number from `from` to `to`, handed to `onUpdate` on every step.
  TweenHandle Value(Object& owner, float from, float to, float duration, std::function<void(float)> onUpdate);
  // Runs `action` after `delay` seconds.
  TweenHandle DelayedCall(Object& owner, float delay, std::function<void()> action);

  // Ends the tweens owned by `target`, and for a node also those of its components; with
  // `callOnComplete` their completion actions run. The number ended.
  int Cancel(const Object& target, bool callOnComplete = false);
  // Ends one tween (TweenHandle::Cancel).
  void CancelOne(uint64_t id, bool callOnComplete);
  // Ends every tween.
  int CancelAll(bool callOnComplete = false);
  // True when a tween owned by `target` (or, for a node, by one of its components) runs.
  bool IsTweening(const Object& target) const;
  // The number of running tweens.
  int count() const;

  // Advances every tween by this frame's time (the engine's tween phase calls it).
  void Advance();

  // The running tween with this id; nullptr when it has ended.
  TweenState* Find(uint64_t id);

 private:
  TweenHandle Start(TweenKind kind, Object& owner, Node* node, Vector3 to, float duration);
  static Vector3 Read(const TweenState& t);
  static void Write(TweenState& t, Vector3 value);
  bool Matches(const TweenState& t, const Object& target) const;
  void Free(std::size_t slot);
  // Ends the tween in `slot`, running its completion action when asked (after freeing the slot,
  // so that the action may start tweens).
  void End(std::size_t slot, bool callOnComplete);

  Engine& engine_;
  std::vector<TweenState> slots_;
  std::vector<uint32_t> free_;
  uint64_t pass_ = 0;
  bool advancing_ = false;
  std::size_t executing_ = static_cast<std::size_t>(-1);  // the slot whose callback runs
  bool pendingFree_ = false;                               // that slot ended inside its callback
  int running_ = 0;
  TweenManager* previous_ = nullptr;
};

}  // namespace engine
