#include "engine/ui/Graphic.h"

namespace engine {

Color Graphic::drawnColor() const {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

}  // namespace engine
