/*
 * Lays out a tree of nodes by calling the controllers found on them, parents before children.
 * RebuildFromController is the gate: it picks one controller per root, compares the change mark
 * and rectangle in LayoutRootState, and calls ForceRebuildLayoutImmediate when something differs.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/LayoutRootState.h"

namespace engine {

namespace {

template <class F>
void Control(Node& n, F&& apply) {
  // A node without a controller ends the descent, so controllers below it are not reached from
  // here.
  if (!n.activeInHierarchy() || !LayoutRebuilder::HasController(n)) return;
  // Pass 0 takes the controllers that set their own node's size, pass 1 the others, which can then
  // work with that size.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < n.componentCount(); ++i) {
      Component* c = n.component(i);
      if (!c->isActiveAndEnabled()) continue;
      auto* lc = dynamic_cast<ILayoutController*>(c);
      if (lc && lc->controlsOwnSize() == (pass == 0)) apply(*lc);
    }
  }
  for (std::size_t i = 0; i < n.childCount(); ++i) Control(*n.child(i), apply);
}

}  // namespace

bool LayoutRebuilder::HasController(const Node& node) {
  for (std::size_t i = 0; i < node.componentCount(); ++i) {
    Component* c = node.component(i);
    if (c->isActiveAndEnabled() && dynamic_cast<ILayoutController*>(c)) return true;
  }
  return false;
}

bool LayoutRebuilder::IsDrivenByParent(const Node& node) {
  Node* p = node.parent();
  return p && HasController(*p);
}

void LayoutRebuilder::RebuildFromController(const Component& controller, LayoutRootState& state) {
  Node& n = controller.node();
  if (IsDrivenByParent(n)) {
    // The parent's rebuild covers this node; forgetting the layout forces a fresh one if the node
    // becomes a root later.
    state.laidOut = false;
    return;
  }
  for (std::size_t i = 0; i < n.componentCount(); ++i) {
    Component* c = n.component(i);
    if (!c->isActiveAndEnabled() || !dynamic_cast<ILayoutController*>(c)) continue;
    // The first enabled controller in component order does the work; a later one leaves here.
    if (c != &controller) {
      state.laidOut = false;
      return;
    }
    // The mark is renewed before laying out: what the layout itself moves is looked at again
    // next frame, so a layout that needs a second pass to settle gets it.
    bool changed = n.TakeChanges(state.mark);
    Rect rect = RectTransform::GetRect(n);
    if (!changed && state.laidOut && rect == state.rect) return;
    ForceRebuildLayoutImmediate(n);
    // Read again because the layout may have resized the root; the older rectangle would look like
    // a change next time.
    state.rect = RectTransform::GetRect(n);
    state.laidOut = true;
    return;
  }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(Node& root) {
  Control(root, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
  Control(root, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

}  // namespace engine
