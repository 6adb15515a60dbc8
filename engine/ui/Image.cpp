/*
 * Keeps the sprite and fill share behind setters that mark the node on a real change; the other
 * settings are plain fields, assigned without a mark.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/serialization/Fields.h"

namespace engine {

void Image::SetSprite(const Sprite* sprite) {
  if (sprite == sprite_) return;
  sprite_ = sprite;
  MarkNodeChanged();
}

void Image::SetFillAmount(float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount == fillAmount_) return;
  fillAmount_ = amount;
  MarkNodeChanged();
}

void Image::SetNativeSize() {
  if (!sprite_) return;
  RectTransform& rt = node().rect();
  // With both anchors at one point the parent's size adds nothing, so `sizeDelta` alone is the
  // size.
  rt.anchorMax = rt.anchorMin;
  rt.sizeDelta = sprite_->size;
}

void Image::Describe(Fields& f) {
  Graphic::Describe(f);
  f("sprite", sprite_)("type", type)("fillMethod", fillMethod)("fillAmount", fillAmount_)("fillOrigin", fillOrigin);
  f("fillClockwise", fillClockwise)("preserveAspect", preserveAspect);
}

}  // namespace engine
