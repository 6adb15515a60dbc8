#pragma once
#include "engine/core/RectTransform.h"
#include "engine/serialization/Fields.h"

namespace engine {

// The rectangle transform's values as fields ("rect" of a node in scene files).
struct RectTransformFields {
  RectTransform& rect;

  void Describe(Fields& f) {
    f("anchorMin", rect.anchorMin)("anchorMax", rect.anchorMax)("pivot", rect.pivot);
    f("anchoredPosition", rect.anchoredPosition)("sizeDelta", rect.sizeDelta)("localZ", rect.localZ);
    f("localScale", rect.localScale)("localEulerAngles", rect.localEulerAngles);
  }
};

}  // namespace engine
