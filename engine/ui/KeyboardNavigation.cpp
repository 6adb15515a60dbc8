/*
 * Turns key presses into widget actions. KeyDown picks the action, and the widgets it may act on
 * are gathered afresh from the event system's top nodes on each call, so the only state kept
 * between keys is focus_. The lists run bottom first, which gives Tab its order and makes a
 * backward search find the top-most widget.
 */
#include "engine/ui/KeyboardNavigation.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Guarded.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

bool Is(std::string_view key, std::string_view name) { return EventSystem::SameKey(key, name); }

// Lists a node's components before those of its children. An inactive node cuts off its whole
// subtree, so testing activeSelf at each level is enough on the way down.
template <class T>
void CollectUnder(Node& node, std::vector<T*>& out) {
  if (!node.activeSelf()) return;
  for (std::size_t i = 0; i < node.componentCount(); ++i) {
    if (auto* c = dynamic_cast<T*>(node.component(i)); c && c->isActiveAndEnabled()) out.push_back(c);
  }
  for (std::size_t i = 0; i < node.childCount(); ++i) CollectUnder(*node.child(i), out);
}

}  // namespace

KeyboardNavigation::KeyboardNavigation(Engine& engine, EventSystem& events) : engine_(engine), events_(events) {}

template <class T>
void KeyboardNavigation::Collect(std::vector<T*>& out) const {
  std::vector<Node*> tops = events_.TopNodesInDrawOrder();
  for (Node* top : tops) CollectUnder(*top, out);
}

// Climbs from the node that was hit, so a hit on a descendant, such as a button's label, counts as
// reaching the button.
bool KeyboardNavigation::Reachable(const Node& node) const {
  if (!node.activeInHierarchy()) return false;
  Node* hit = events_.Raycast(RectTransform::GetScreenCenter(node));
  for (; hit; hit = hit->parent()) {
    if (hit == &node) return true;
  }
  return false;
}

// Leaves focus_ as it is when the widget fails a test, so the focus shows again once the widget
// can be reached.
Node* KeyboardNavigation::focused() const {
  Node* n = focus_.get();
  if (!n || !n->activeInHierarchy()) return nullptr;
  auto* s = n->GetComponent<Selectable>();
  return s && s->IsInteractable() && Reachable(*n) ? n : nullptr;
}

Dropdown* KeyboardNavigation::ExpandedDropdown() const {
  std::vector<Dropdown*> all;
  Collect(all);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if ((*it)->expanded()) return *it;
  }
  return nullptr;
}

Button* KeyboardNavigation::CancelButton() const {
  std::vector<Button*> all;
  Collect(all);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    // The raycast comes last, so it runs only for enabled cancel buttons.
    if ((*it)->cancel && (*it)->IsInteractable() && Reachable((*it)->node())) return *it;
  }
  return nullptr;
}

std::vector<Selectable*> KeyboardNavigation::Focusable() const {
  std::vector<Selectable*> all;
  Collect(all);
  // Scrollbars are left out of the Tab order.
  std::erase_if(all, [&](Selectable* s) {
    return dynamic_cast<Scrollbar*>(s) || !s->IsInteractable() || !Reachable(s->node());
  });
  return all;
}

void KeyboardNavigation::MoveFocus(int step) {
  std::vector<Selectable*> all = Focusable();
  if (all.empty()) {
    focus_ = nullptr;
    return;
  }
  auto at = std::find_if(all.begin(), all.end(), [&](Selectable* s) { return &s->node() == focus_.get(); });
  int n = static_cast<int>(all.size());
  // Without a current widget in the list, Tab starts at the first and Shift+Tab at the last.
  // Adding n keeps the remainder from going negative: with 3 widgets, -1 from index 0 gives (0 - 1
  // + 3) % 3 = 2.
  int next = at == all.end() ? (step > 0 ? 0 : n - 1) : (static_cast<int>(at - all.begin()) + step + n) % n;
  focus_ = &all[static_cast<std::size_t>(next)]->node();
}

// Fills in the event as a finished single click at the node's centre and calls the click handlers
// directly; no press or release handlers run, and ancestors are not tried.
void KeyboardNavigation::Click(Node& node) {
  PointerEventData d;
  d.position = d.pressPosition = RectTransform::GetScreenCenter(node);
  d.pointerCurrentRaycast = d.pointerPressRaycast = d.pointerPress = d.pointerClick = &node;
  d.eligibleForClick = true;
  d.clickCount = 1;
  d.clickTime = engine_.unscaledTime();
  for (std::size_t i = 0; i < node.componentCount(); ++i) {
    Component* c = node.component(i);
    if (!c->isActiveAndEnabled()) continue;
    auto* h = dynamic_cast<IPointerClickHandler*>(c);
    if (!h || !h->AcceptsEvent(EventTriggerType::PointerClick)) continue;
    Guarded(*c, "OnPointerClick", [&] { h->OnPointerClick(d); });
  }
}

bool KeyboardNavigation::KeyDown(std::string_view key, KeyModifiers mods) {
  if (mods.ctrl && Is(key, "Q")) {
    Debug::Log("Keyboard: Ctrl+Q, quitting");
    engine_.RequestQuit();
    return true;
  }
  bool back = (Is(key, "Escape") || Is(key, "Backspace") || (mods.alt && Is(key, "Left"))) && !mods.ctrl;
  if (back) {
    // The dropdown goes before the cancel button, so Escape with a list open in a dialog closes
    // the list and leaves the dialog up.
    if (Dropdown* d = ExpandedDropdown()) {
      d->Hide();
      return true;
    }
    if (Button* b = CancelButton()) {
      Click(b->node());
      return true;
    }
    return false;
  }
  if (Is(key, "Tab") && !mods.ctrl && !mods.alt) {
    MoveFocus(mods.shift ? -1 : 1);
    return true;
  }
  if ((Is(key, "Return") || Is(key, "Enter") || Is(key, "KeypadEnter") || Is(key, "Space")) && !mods.ctrl && !mods.alt) {
    Node* n = focused();
    // Without a usable focus the key is reported as not taken.
    if (!n) return false;
    if (auto* field = n->GetComponent<InputField>()) {
      field->ActivateInputField();
    } else {
      Click(*n);
    }
    return true;
  }
  return false;
}

}  // namespace engine
