/*
 * Sizes a root canvas to the screen, in units set by a reference resolution.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/serialization/Fields.h"

namespace engine {

float Canvas::scaleFactor() const {
  Vector2 screen = RectTransform::screenSize();
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float logW = std::log2(screen.x / referenceResolution.x);
  float logH = std::log2(screen.y / referenceResolution.y);
  // Blends the two ratios as powers of two: width 2x and height 8x with match 0.5 give 1 + (3 - 1)
  // * 0.5 = 2, so the factor is 4.
  return std::exp2(logW + (logH - logW) * matchWidthOrHeight);
}

bool Canvas::isRootCanvas() const {
  Node* p = node().parent();
  return p && p->isSceneRoot();
}

void Canvas::Apply() {
  if (!isRootCanvas()) return;
  Vector2 screen = RectTransform::screenSize();
  float k = scaleFactor();
  RectTransform& rt = node().rect();
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.pivot = {0.5f, 0.5f};
  rt.anchoredPosition = screen * 0.5f;
  // Size and scale cancel out to fill the screen: at k = 2, a width of 1920 becomes 960 units
  // drawn twice as large.
  rt.sizeDelta = screen * (1.0f / k);
  rt.localZ = 0;
  rt.localScale = {k, k, 1};
  rt.localEulerAngles = {};
}

void Canvas::Describe(Fields& f) {
  f("referenceResolution", referenceResolution)("matchWidthOrHeight", matchWidthOrHeight)("sortingOrder", sortingOrder);
}

}  // namespace engine
