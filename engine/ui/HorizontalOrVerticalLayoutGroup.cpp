/*
 * Measures and places children one axis at a time, 0 for width and 1 for height. ChildSizes yields
 * each child's minimum, preferred and flexible size; CalcAlongAxis combines them into what the
 * group asks for, and SetChildrenAlongAxis shares out the real room from the same figures, so the
 * two must treat spacing and padding alike. LateUpdate marks the node when a setting differs from
 * the last snapshot, then calls the rebuilder.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/serialization/Fields.h"

namespace engine {

template <class F>
void HorizontalOrVerticalLayoutGroup::ForEachChild(F&& f) const {
  Node& n = node();
  std::size_t count = n.childCount();
  for (std::size_t k = 0; k < count; ++k) {
    Node* child = n.child(reverseArrangement ? count - 1 - k : k);
    // Skipped children take neither room nor spacing, in measuring and placing alike.
    if (!child->activeSelf() || LayoutUtility::IgnoresLayout(*child)) continue;
    f(*child);
  }
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(const Node& child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  // Equal minimum and preferred sizes keep an uncontrolled child's cell from shrinking below its
  // own size.
  if (!control) {
    min = axis == 0 ? child.rect().sizeDelta.x : child.rect().sizeDelta.y;
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Forced expansion only raises the weight: 0 becomes 1, while 3 stays 3.
  if (expand) flexible = std::max(flexible, 1.0f);
}

HorizontalOrVerticalLayoutGroup::Totals HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis) const {
  float padding_ = axis == 0 ? padding.horizontal() : padding.vertical();
  Totals t{padding_, padding_, 0};
  // True when `axis` crosses the stacking direction: a column's width or a row's height. Sizes
  // then combine by maximum instead of by sum.
  bool alongOther = vertical_ != (axis == 1);
  int count = 0;
  ForEachChild([&](const Node& child) {
    float min, preferred, flexible;
    ChildSizes(child, axis, min, preferred, flexible);
    if (alongOther) {
      t.min = std::max(min + padding_, t.min);
      t.preferred = std::max(preferred + padding_, t.preferred);
      t.flexible = std::max(flexible, t.flexible);
    } else {
      t.min += min + spacing;
      t.preferred += preferred + spacing;
      t.flexible += flexible;
    }
    ++count;
  });
  // Each child added a trailing gap, so the last is taken back: three 20-wide children, spacing 5
  // and total padding 10 give 10 + 75 - 5 = 80.
  if (!alongOther && count > 0) {
    t.min -= spacing;
    t.preferred -= spacing;
  }
  t.preferred = std::max(t.min, t.preferred);
  return t;
}

float HorizontalOrVerticalLayoutGroup::AlignmentOnAxis(int axis) const {
  // The value is read as row * 3 + column: 5 gives column 2 (1.0, far edge) and row 1 (0.5,
  // middle).
  int a = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float HorizontalOrVerticalLayoutGroup::StartOffset(int axis, float requiredWithoutPadding, float available) const {
  float required = requiredWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  // The surplus turns negative when the content doesn't fit, which moves centred or far-aligned
  // content back past the leading padding.
  float surplus = available - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
  float size = axis == 0 ? RectTransform::GetRect(node()).width : RectTransform::GetRect(node()).height;
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  float alignment = AlignmentOnAxis(axis);
  bool alongOther = vertical_ != (axis == 1);
  auto edge = axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top;
  auto ownSize = [axis](const Node& child) { return axis == 0 ? child.rect().sizeDelta.x : child.rect().sizeDelta.y; };

  if (alongOther) {
    float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
    ForEachChild([&](Node& child) {
      float min, preferred, flexible;
      ChildSizes(child, axis, min, preferred, flexible);
      // A flexible child fills the inner size and others stop at their preferred size, but the
      // minimum wins even if it overflows. The inner `max` keeps the upper bound from falling
      // below the lower one, as `std::clamp` requires.
      float required = std::clamp(inner, min, std::max(min, flexible > 0 ? size : preferred));
      float start = StartOffset(axis, required, size);
      if (control) {
        child.rect().SetInsetAndSizeFromParentEdge(edge, start, required);
      } else {
        float offsetInCell = (required - ownSize(child)) * alignment;
        child.rect().SetInsetAndSizeFromParentEdge(edge, start + offsetInCell, ownSize(child));
      }
    });
    return;
  }

  Totals totals = CalcAlongAxis(axis);
  float pos = axis == 0 ? padding.left : padding.top;
  float flexibleMultiplier = 0;
  float surplus = size - totals.preferred;
  if (surplus > 0) {
    if (totals.flexible == 0) {
      // StartOffset adds the padding itself, so it is removed from the total first.
      pos = StartOffset(axis, totals.preferred - (axis == 0 ? padding.horizontal() : padding.vertical()), size);
    } else {
      // Room per unit of flexibility: 60 spare over a total of 3 gives 20, so a child of weight 2
      // grows by 40.
      flexibleMultiplier = surplus / totals.flexible;
    }
  }
  float minMaxLerp = 0;
  // Guards the division. With minimum 60, preferred 100 and size 80 the factor is 0.5, putting
  // each child halfway between its two sizes.
  if (totals.min != totals.preferred) {
    minMaxLerp = std::clamp((size - totals.min) / (totals.preferred - totals.min), 0.0f, 1.0f);
  }
  ForEachChild([&](Node& child) {
    float min, preferred, flexible;
    ChildSizes(child, axis, min, preferred, flexible);
    float childSize = min + (preferred - min) * minMaxLerp + flexible * flexibleMultiplier;
    if (control) {
      child.rect().SetInsetAndSizeFromParentEdge(edge, pos, childSize);
    } else {
      // The child keeps its size and is aligned inside its cell; `pos` still advances by the whole
      // cell.
      float offsetInCell = (childSize - ownSize(child)) * alignment;
      child.rect().SetInsetAndSizeFromParentEdge(edge, pos + offsetInCell, ownSize(child));
    }
    pos += childSize + spacing;
  });
}

void HorizontalOrVerticalLayoutGroup::SetLayoutNow() { LayoutRebuilder::ForceRebuildLayoutImmediate(node()); }

HorizontalOrVerticalLayoutGroup::Settings HorizontalOrVerticalLayoutGroup::CurrentSettings() const {
  // The order must match the fields of Settings: swapped bools would still compile.
  return {padding,           spacing,           childAlignment,        childControlWidth,
          childControlHeight, childForceExpandWidth, childForceExpandHeight, reverseArrangement};
}

void HorizontalOrVerticalLayoutGroup::LateUpdate() {
  // The settings are plain fields: a change of them is found here.
  if (Settings now = CurrentSettings(); !(now == laidOutSettings_)) {
    // Saved so that one edit marks the node once, not on every frame.
    laidOutSettings_ = now;
    MarkNodeChanged();
  }
  LayoutRebuilder::RebuildFromController(*this, layoutState_);
}

void HorizontalOrVerticalLayoutGroup::Describe(Fields& f) {
  f("padding", padding)("spacing", spacing)("childAlignment", childAlignment);
  f("childControlWidth", childControlWidth)("childControlHeight", childControlHeight);
  f("childForceExpandWidth", childForceExpandWidth)("childForceExpandHeight", childForceExpandHeight);
  f("reverseArrangement", reverseArrangement);
}

}  // namespace engine
