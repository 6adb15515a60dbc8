#pragma once
#include "engine/core/Vector2.h"

namespace engine {

// One finger on the screen as the event system reads it this frame.
struct Touch {
  enum class Phase { Began, Moved, Stationary, Ended, Canceled };
  int fingerId = 0;
  Vector2 position{};
  Vector2 deltaPosition{};
  Phase phase = Phase::Stationary;
};

}  // namespace engine
