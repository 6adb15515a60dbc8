#pragma once
#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

// Starts and stops tweens on the current TweenManager (see there), the way game code writes
// them:
//   Tween::MoveY(panel, 0, 0.25f).SetEase(Ease::OutBack).OnComplete([this] { ShowButtons(); });
//   Tween::Value(*this, 0, 1, 0.5f, [this](float a) { image->color().a = a; });
//   Tween::Cancel(panel);
// With no manager installed a start logs an error and returns an empty handle.
class Tween {
 public:
  static TweenHandle MoveX(Node& node, float to, float duration);
  static TweenHandle MoveY(Node& node, float to, float duration);
  static TweenHandle Move(Node& node, Vector2 to, float duration);
  static TweenHandle Scale(Node& node, Vector3 to, float duration);
  static TweenHandle Rotate(Node& node, Vector3 to, float duration);
  static TweenHandle RotateZ(Node& node, float to, float duration);
  static TweenHandle RotateAround(Node& node, Vector3 axis, float degrees, float duration);
  static TweenHandle Size(Node& node, Vector2 to, float duration);
  static TweenHandle Value(Object& owner, float from, float to, float duration, std::function<void(float)> onUpdate);
  static TweenHandle DelayedCall(Object& owner, float delay, std::function<void()> action);
  // Ends the tweens of `target` (a node: also its components'); the number ended.
  static int Cancel(const Object& target, bool callOnComplete = false);
  static int CancelAll(bool callOnComplete = false);
  static bool IsTweening(const Object& target);
};

}  // namespace engine
