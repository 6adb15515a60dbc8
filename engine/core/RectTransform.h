#pragma once
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

// The layout rectangle every node carries: anchors and pivot in the parent's rectangle,
// anchored position and size delta in pixels, plus local position, scale and rotation.
struct RectTransform {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{};
  Vector2 sizeDelta{100, 100};
  float localZ = 0;
  Vector3 localScale{1, 1, 1};
  Vector3 localEulerAngles{};
};

}  // namespace engine
