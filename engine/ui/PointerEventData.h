#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"

namespace engine {

// The state of one pointer (a finger or the mouse) as handlers see it; positions in screen pixels.
struct PointerEventData {
  int pointerId = 0;
  Vector2 position{};
  // Movement since the previous event of this pointer.
  Vector2 delta{};
  Vector2 pressPosition{};
  // The top-most node under the pointer at this event.
  Ref<Node> pointerCurrentRaycast;
  // The node hit when the press began.
  Ref<Node> pointerPressRaycast;
  // The node that took the press (nearest pointer-down handler, else the click handler); it gets the release.
  Ref<Node> pointerPress;
  // The node that would get the click (nearest click handler at press time).
  Ref<Node> pointerClick;
  // The node that handles a drag of this press (nearest drag handler at press time).
  Ref<Node> pointerDrag;
  bool dragging = false;
  // False (set by a handler at press time): the drag starts with the first move, not past the threshold.
  bool useDragThreshold = true;
  // False once the press turned into a drag handled elsewhere: the release clicks nothing.
  bool eligibleForClick = false;
  // Presses in quick succession on the same handler (double tap = 2).
  int clickCount = 0;
  double clickTime = 0;
  // Wheel notches of a scroll event: positive turns towards the user (later rows, the next value).
  float scrollNotches = 0;

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace engine
