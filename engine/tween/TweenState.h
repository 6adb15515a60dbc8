#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenKind.h"

namespace engine {

// One tween as the TweenManager keeps it (a slot of its pool).
struct TweenState {
  uint64_t id = 0;  // 0: a free slot
  TweenKind kind = TweenKind::Value;
  Ref<Object> owner;            // the tween ends silently once its owner is gone
  const Object* ownerKey = nullptr;
  const Node* ownerNode = nullptr;  // the owner, or the owner component's node
  Node* node = nullptr;             // the driven node (node tweens; valid while `owner` lives)
  Vector3 from{}, to{};
  bool fromSet = false;  // SetFrom given: do not read the start value when the tween starts
  bool started = false;
  bool backwards = false;  // the current play of a ping-pong goes from `to` to `from`
  bool ignoreTimeScale = false;
  Ease ease = Ease::Linear;
  LoopType loopType = LoopType::Restart;
  int playsLeft = 1;  // < 0: forever
  // Seconds, summed in double so that a frame count reaches the duration exactly.
  double delay = 0;
  double duration = 0;
  double elapsed = 0;
  uint64_t bornPass = 0;  // made during this advance pass: first advanced on the next one
  std::function<void(float)> onUpdate;
  std::function<void()> onComplete;
};

}  // namespace engine
