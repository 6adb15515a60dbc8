/*
 * Answers what size a node asks for by scanning its enabled ILayoutElement components. The public
 * getters choose a property, and GetProperty settles between the components by priority.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

namespace {

enum class Property { Min, Preferred, Flexible };

float Read(const ILayoutElement& e, Property p, int axis) {
  switch (p) {
    case Property::Min:
      return axis == 0 ? e.minWidth() : e.minHeight();
    case Property::Preferred:
      return axis == 0 ? e.preferredWidth() : e.preferredHeight();
    case Property::Flexible:
      return axis == 0 ? e.flexibleWidth() : e.flexibleHeight();
  }
  return -1;
}

// The highest priority wins, and the larger value wins a tie: 50 and 80 at priority 1 give 80, but
// 30 at priority 2 beats both.
float GetProperty(const Node& node, Property p, int axis, float fallback) {
  float result = fallback;
  int best = -1000000;
  for (std::size_t i = 0; i < node.componentCount(); ++i) {
    Component* c = node.component(i);
    if (!c->isActiveAndEnabled()) continue;
    auto* e = dynamic_cast<ILayoutElement*>(c);
    if (!e) continue;
    float v = Read(*e, p, axis);
    // A negative value is no answer, so it must not claim the priority and hide a lower
    // component's size.
    if (v < 0) continue;
    int priority = e->layoutPriority();
    if (priority > best) {
      result = v;
      best = priority;
    } else if (priority == best && v > result) {
      result = v;
    }
  }
  return result;
}

}  // namespace

float LayoutUtility::GetMinSize(const Node& node, int axis) { return GetProperty(node, Property::Min, axis, 0); }

float LayoutUtility::GetPreferredSize(const Node& node, int axis) {
  // Min and preferred are resolved separately and may come from different components.
  return std::max(GetProperty(node, Property::Min, axis, 0), GetProperty(node, Property::Preferred, axis, 0));
}

float LayoutUtility::GetFlexibleSize(const Node& node, int axis) {
  return GetProperty(node, Property::Flexible, axis, 0);
}

bool LayoutUtility::IgnoresLayout(const Node& node) {
  auto* e = node.GetComponent<LayoutElement>();
  // A disabled LayoutElement does not take its node out of the layout.
  return e && e->isActiveAndEnabled() && e->ignoreLayout();
}

}  // namespace engine
