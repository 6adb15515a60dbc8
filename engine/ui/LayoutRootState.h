#pragma once
#include <cstdint>

#include "engine/core/Rect.h"

namespace engine {

// What a layout root's controller remembers of its tree's last layout: the change mark taken
// then and the rectangle the root had. The tree is laid out again only when one of them moved.
struct LayoutRootState {
  uint64_t mark = 0;
  Rect rect{};
  bool laidOut = false;
};

}  // namespace engine
