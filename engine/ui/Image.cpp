#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/serialization/Fields.h"

namespace engine {

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
  if (!sprite) return;
  RectTransform& rt = node().rect();
  rt.anchorMax = rt.anchorMin;
  rt.sizeDelta = sprite->size;
}

void Image::Describe(Fields& f) {
  Graphic::Describe(f);
  f("sprite", sprite)("type", type)("fillMethod", fillMethod)("fillAmount", fillAmount_)("fillOrigin", fillOrigin);
  f("fillClockwise", fillClockwise)("preserveAspect", preserveAspect);
}

}  // namespace engine
