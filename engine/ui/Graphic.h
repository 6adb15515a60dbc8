#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// Base of the drawn widgets (Image, Text): a colour and whether the pointer can hit it.
class Graphic : public Component {
 public:
  // False: the pointer passes through to whatever lies below.
  bool raycastTarget = true;

  const Color& color() const { return color_; }
  void SetColor(Color color);
  // Multiplied over `color` by a selectable's transition (pressed, disabled); owned by it.
  const Color& tint() const { return tint_; }
  void SetTint(Color tint);
  // The colour as drawn: colour times tint.
  Color drawnColor() const;
  // Sets only the alpha channel of `color`.
  void SetAlpha(float alpha);
  // Whether a press at this screen point stops here (the rectangle test is done already).
  virtual bool IsRaycastTarget() const { return raycastTarget && isActiveAndEnabled(); }
  void Describe(Fields& f) override;

 private:
  Color color_ = Color::white();
  Color tint_ = Color::white();
};

}  // namespace engine
