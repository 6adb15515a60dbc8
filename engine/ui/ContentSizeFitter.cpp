#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/serialization/Fields.h"

namespace engine {

void ContentSizeFitter::Fit(int axis) {
  FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  if (mode == FitMode::Unconstrained) return;
  float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(node(), axis)
                                        : LayoutUtility::GetPreferredSize(node(), axis);
  RectTransform::SetSizeWithCurrentAnchors(
      node(), axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::LateUpdate() { LayoutRebuilder::RebuildFromController(*this); }

void ContentSizeFitter::Describe(Fields& f) { f("horizontalFit", horizontalFit)("verticalFit", verticalFit); }

}  // namespace engine
