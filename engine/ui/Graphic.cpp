/*
 * Holds a widget's colour and tint, marking the node changed only when a setter really alters a
 * value.
 */
#include "engine/ui/Graphic.h"
#include "engine/serialization/Fields.h"

namespace engine {

void Graphic::SetColor(Color color) {
  if (color == color_) return;
  color_ = color;
  MarkNodeChanged();
}

void Graphic::SetTint(Color tint) {
  if (tint == tint_) return;
  tint_ = tint;
  MarkNodeChanged();
}

void Graphic::SetAlpha(float alpha) {
  Color c = color_;
  c.a = alpha;
  SetColor(c);
}

Color Graphic::drawnColor() const {
  return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
}

// The tint is not described, so only the base colour passes through the fields.
void Graphic::Describe(Fields& f) { f("color", color_)("raycastTarget", raycastTarget); }

}  // namespace engine
