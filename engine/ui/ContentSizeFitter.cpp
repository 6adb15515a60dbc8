/*
 * Resizes its own node, one axis at a time, to the minimum or preferred size that LayoutUtility
 * reports. LateUpdate compares the fit modes with those it last saw, marks the node changed if
 * they differ, and then hands over to LayoutRebuilder.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/serialization/Fields.h"

namespace engine {

void ContentSizeFitter::Fit(int axis) {
  FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  // An unconstrained axis returns before any measuring, so the node keeps its size there.
  if (mode == FitMode::Unconstrained) return;
  float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(node(), axis)
                                        : LayoutUtility::GetPreferredSize(node(), axis);
  RectTransform::SetSizeWithCurrentAnchors(
      node(), axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::LateUpdate() {
  // The fit modes are plain fields: a change of them is found here.
  if (horizontalFit != laidOutHorizontal_ || verticalFit != laidOutVertical_) {
    laidOutHorizontal_ = horizontalFit;
    laidOutVertical_ = verticalFit;
    MarkNodeChanged();
  }
  LayoutRebuilder::RebuildFromController(*this, layoutState_);
}

void ContentSizeFitter::Describe(Fields& f) { f("horizontalFit", horizontalFit)("verticalFit", verticalFit); }

}  // namespace engine
