/*
 * Gathers the active top nodes of both scenes into one sorted list, then walks each subtree depth
 * first. On the way down, Visit turns the parent's matrix and rectangle into the node's own and
 * hands both to the painter with each enabled component. The two vectors are members so that their
 * storage is reused from one Run to the next. Scroll views add their viewports during the walk, so
 * a scroll view must be visited before the node it names.
 */
#include "hosts/desktop/WidgetWalk.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

WidgetWalk::WidgetWalk() {
  tops_.reserve(16);
  viewports_.reserve(8);
}

void WidgetWalk::Run(engine::Engine& engine, Painter& painter) {
  tops_.clear();
  int index = 0;
  for (engine::Scene* s : {&engine.activeScene(), &engine.persistentScene()}) {
    engine::Node& root = s->root();
    for (std::size_t i = 0; i < root.childCount(); ++i) {
      engine::Node* top = root.child(i);
      if (!top->activeInHierarchy()) continue;
      auto* canvas = top->GetComponent<engine::Canvas>();
      // Without an enabled canvas the order is 0. The index counts on across both scenes and
      // breaks ties: orders 0, 5, 0 are drawn first, third, second.
      Top t{canvas && canvas->isActiveAndEnabled() ? canvas->sortingOrder : 0, index++, top};
      auto at = std::upper_bound(tops_.begin(), tops_.end(), t, [](const Top& a, const Top& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
      });
      tops_.insert(at, t);
    }
  }
  // Entries of an earlier run may point to nodes that are gone.
  viewports_.clear();
  engine::Vector2 screen = engine::RectTransform::screenSize();
  engine::Rect rootRect(0, 0, screen.x, screen.y);
  for (const Top& t : tops_) Visit(*t.node, engine::Matrix4x4::identity(), rootRect, painter);
}

const engine::Text* WidgetWalk::CaretText() {
  engine::EventSystem* es = engine::EventSystem::current();
  engine::Node* selected = es ? es->selected() : nullptr;
  if (!selected) return nullptr;
  auto* field = selected->GetComponent<engine::InputField>();
  return field && field->isFocused() ? field->textComponent.get() : nullptr;
}

void WidgetWalk::Visit(engine::Node& node, const engine::Matrix4x4& parentWorld, const engine::Rect& parentRect,
                       Painter& painter) {
  if (!node.activeSelf()) return;
  const engine::RectTransform& rt = std::as_const(node).rect();
  engine::Rect rect = rt.RectIn(parentRect);
  engine::Matrix4x4 world = parentWorld * rt.LocalMatrixIn(parentRect);
  for (std::size_t i = 0; i < node.componentCount(); ++i) {
    engine::Component* c = node.component(i);
    if (!c->isActiveAndEnabled()) continue;
    // A scroll view names its viewport, a child drawn later: that child's content is clipped.
    if (auto* scroll = dynamic_cast<engine::ScrollRect*>(c)) viewports_.push_back(&scroll->viewRect());
    painter.Paint(*c, world, rect);
  }
  bool clips = false;
  // Tested after the node's own components are painted, so the viewport's own graphics stay
  // outside its clip.
  if (std::find(viewports_.begin(), viewports_.end(), &node) != viewports_.end()) {
    // A viewport outside the current clip shows none of its content.
    if (!painter.PushClip(world, rect)) return;
    clips = true;
  }
  for (std::size_t i = 0; i < node.childCount(); ++i) Visit(*node.child(i), world, rect, painter);
  // Pops only what this call pushed, which keeps the painter's clips nested like the nodes.
  if (clips) painter.PopClip();
}
