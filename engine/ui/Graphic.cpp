#include "engine/ui/Graphic.h"
#include "engine/serialization/Fields.h"

namespace engine {

Color Graphic::drawnColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }

void Graphic::Describe(Fields& f) { f("color", color)("raycastTarget", raycastTarget); }

}  // namespace engine
