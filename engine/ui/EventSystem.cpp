/*
 * Turns queued pointer, key, text and scroll input into calls on UI components. The input methods
 * only append to a queue; ProcessInput drains it once per frame and passes each event to its
 * Handle method. Pointer events find their target with Raycast, which walks the node trees from
 * the top-most down, and then climb from the hit node to the nearest ancestor with a matching
 * handler. Each pointer's press, click and drag targets stay in its Pointer entry from press to
 * release. Keys and text go to the focused input field of the selected node, and keys otherwise to
 * the keyboard navigation. The static queries report the held and per-frame state of the current
 * system.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Guarded.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDeselectHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IDropHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IInitializePotentialDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/IScrollHandler.h"
#include "engine/ui/ISelectHandler.h"
#include "engine/ui/InputField.h"

namespace engine {

namespace {

// The newest system; earlier ones are chained through previous_, and the static queries give empty
// answers while this is null.
EventSystem* g_current = nullptr;

// Two presses on the same handler this close together count as a double click.
constexpr double kDoubleClickSeconds = 0.3;

// Having the interface is not enough: the component must be active and must accept this kind of
// event, so one class can implement many handlers and decline some.
template <class H>
bool Handles(const Node& n, EventTriggerType kind) {
  for (std::size_t i = 0; i < n.componentCount(); ++i) {
    Component* c = n.component(i);
    if (!c->isActiveAndEnabled()) continue;
    auto* h = dynamic_cast<H*>(c);
    if (h && h->AcceptsEvent(kind)) return true;
  }
  return false;
}

// The nearest node from `n` upwards with an enabled handler of this kind.
template <class H>
Node* GetEventHandler(Node* n, EventTriggerType kind) {
  for (; n; n = n->parent()) {
    if (Handles<H>(*n, kind)) return n;
  }
  return nullptr;
}

// Calls every enabled handler of this kind on the node, in component order. Walks by index:
// a handler may add components or deactivate the node.
template <class H, class F>
bool Execute(Node* n, EventTriggerType kind, const char* what, F&& call) {
  if (!n) return false;
  bool any = false;
  for (std::size_t i = 0; i < n->componentCount(); ++i) {
    Component* c = n->component(i);
    if (!c->isActiveAndEnabled()) continue;
    auto* h = dynamic_cast<H*>(c);
    if (!h || !h->AcceptsEvent(kind)) continue;
    any = true;
    Guarded(*c, what, [&] { call(*h); });
  }
  return any;
}

// Only the nearest handling node gets the event; its ancestors do not. The result is that node, or
// nullptr when nobody handles the event.
template <class H, class F>
Node* ExecuteHierarchy(Node* start, EventTriggerType kind, const char* what, F&& call) {
  Node* target = GetEventHandler<H>(start, kind);
  if (target) Execute<H>(target, kind, what, call);
  return target;
}

// Decides whether a node stops the pointer. A graphic counts by its raycast flag alone, even if it
// is also a handler, but one that is not a raycast target does not rule out the node's other
// components.
bool IsHitTarget(const Node& n) {
  for (std::size_t i = 0; i < n.componentCount(); ++i) {
    Component* c = n.component(i);
    if (!c->isActiveAndEnabled()) continue;
    if (auto* g = dynamic_cast<Graphic*>(c)) {
      if (g->IsRaycastTarget()) return true;
      continue;
    }
    if (dynamic_cast<IEventSystemHandler*>(c)) return true;
  }
  return false;
}

bool Contains(const std::vector<std::string>& v, std::string_view name) {
  return std::any_of(v.begin(), v.end(), [&](const std::string& s) { return EventSystem::SameKey(s, name); });
}

void Remove(std::vector<std::string>& v, std::string_view name) {
  std::erase_if(v, [&](const std::string& s) { return EventSystem::SameKey(s, name); });
}

// Squared, so that the drag threshold can be compared without a square root.
float SqrDistance(Vector2 a, Vector2 b) {
  Vector2 d = a - b;
  return d.x * d.x + d.y * d.y;
}

}  // namespace

// Compares byte by byte, ignoring case. The casts are needed because std::tolower is undefined for
// negative char values.
bool EventSystem::SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Becomes the current system and, when asked, adds ProcessInput behind whatever host event hook
// was already there. That hook is not taken out again on destruction, so it holds a weak reference
// to alive_: once this system is gone the hook still runs the earlier one but no longer touches
// `this`.
EventSystem::EventSystem(Engine& engine, bool installInHostEvents)
    : engine_(engine), alive_(std::make_shared<char>(0)), keyboard_(engine, *this) {
  previous_ = g_current;
  g_current = this;
  queue_.reserve(64);
  processing_.reserve(64);
  pointers_.reserve(10);
  tops_.reserve(16);
  if (installInHostEvents) {
    auto before = std::move(engine.hooks().hostEvents);
    std::weak_ptr<char> alive = alive_;
    engine.hooks().hostEvents = [before = std::move(before), alive, this] {
      if (before) before();
      if (!alive.expired()) ProcessInput();
    };
  }
}

EventSystem::~EventSystem() {
  if (g_current == this) g_current = previous_;
}

EventSystem* EventSystem::current() { return g_current; }

// These calls only record input, in arrival order. No handler runs until ProcessInput.
void EventSystem::PointerDown(int id, Vector2 pos) { queue_.push_back({InputKind::Down, id, pos, {}}); }
void EventSystem::PointerMove(int id, Vector2 pos) { queue_.push_back({InputKind::Move, id, pos, {}}); }
void EventSystem::PointerUp(int id, Vector2 pos) { queue_.push_back({InputKind::Up, id, pos, {}}); }
void EventSystem::PointerCancel(int id) { queue_.push_back({InputKind::Cancel, id, {}, {}}); }
void EventSystem::KeyDown(std::string_view name) { queue_.push_back({InputKind::KeyDown, 0, {}, std::string(name)}); }
void EventSystem::KeyUp(std::string_view name) { queue_.push_back({InputKind::KeyUp, 0, {}, std::string(name)}); }
void EventSystem::TextInput(std::string_view utf8) { queue_.push_back({InputKind::Text, 0, {}, std::string(utf8)}); }
void EventSystem::Scroll(Vector2 pos, float notches) { queue_.push_back({InputKind::Scroll, 0, pos, {}, notches}); }

// Finds the pointer's entry or makes one on first use. Entries stay after a release, so the last
// click's node and time are still known when a second press has to be judged as a double click.
EventSystem::Pointer& EventSystem::PointerFor(int id) {
  for (auto& p : pointers_) {
    if (p.data.pointerId == id) return p;
  }
  pointers_.emplace_back();
  pointers_.back().data.pointerId = id;
  return pointers_.back();
}

const EventSystem::Pointer* EventSystem::FindPointer(int id) const {
  for (auto& p : pointers_) {
    if (p.data.pointerId == id) return &p;
  }
  return nullptr;
}

// The per-frame lists and flags are cleared first, so they describe exactly the events handled in
// this call. A press and release arriving together set both flags, and neither is lost.
void EventSystem::ProcessInput() {
  keysDown_.clear();
  keysUp_.clear();
  for (auto& p : pointers_) p.pressedThisFrame = p.releasedThisFrame = p.movedThisFrame = false;
  // Swapping lets handlers queue new input without disturbing this loop; it is handled on the next
  // call. Both buffers keep their capacity.
  processing_.swap(queue_);
  for (auto& ev : processing_) {
    switch (ev.kind) {
      case InputKind::Down:
        HandleDown(PointerFor(ev.pointerId), ev.position);
        break;
      case InputKind::Move:
        HandleMove(PointerFor(ev.pointerId), ev.position);
        break;
      case InputKind::Up: {
        Pointer& p = PointerFor(ev.pointerId);
        HandleUp(p, ev.position, false);
        break;
      }
      case InputKind::Cancel: {
        Pointer& p = PointerFor(ev.pointerId);
        // A cancel carries no position, so the last known one stands in.
        HandleUp(p, p.data.position, true);
        break;
      }
      case InputKind::KeyDown:
        HandleKey(ev.text, true);
        break;
      case InputKind::KeyUp:
        HandleKey(ev.text, false);
        break;
      case InputKind::Text:
        HandleText(ev.text);
        break;
      case InputKind::Scroll:
        HandleScroll(ev.position, ev.amount);
        break;
    }
  }
  processing_.clear();
}

// Works out every target of the gesture at press time: who is pressed, who may be clicked and who
// may be dragged. A second press of a pointer already down is treated as a move, so a gesture
// never starts twice.
void EventSystem::HandleDown(Pointer& p, Vector2 pos) {
  if (p.down) {
    HandleMove(p, pos);
    return;
  }
  PointerEventData& d = p.data;
  d.delta = pos - d.position;
  d.position = pos;
  d.pressPosition = pos;
  d.dragging = false;
  // Restored for every press, before any handler runs, so that a handler's change to it lasts for
  // one gesture only.
  d.useDragThreshold = true;
  d.eligibleForClick = true;
  p.down = true;
  p.pressedThisFrame = true;
  keyboard_.ClearFocus();

  Node* hit = Raycast(pos);
  d.pointerCurrentRaycast = hit;
  d.pointerPressRaycast = hit;

  Node* selectable = GetEventHandler<ISelectHandler>(hit, EventTriggerType::Select);
  // Pressing anywhere outside the selected node, empty space included, deselects it before the new
  // node hears of the press. Nothing is selected here.
  if (selectable != selected_.get()) SetSelected(nullptr);

  Node* pressed = ExecuteHierarchy<IPointerDownHandler>(hit, EventTriggerType::PointerDown, "OnPointerDown",
                                                        [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  Node* click = GetEventHandler<IPointerClickHandler>(hit, EventTriggerType::PointerClick);
  // With no pointer-down handler the click target counts as pressed, so it still gets the release
  // and HandleMove can tell whether a different node takes the drag.
  if (!pressed) pressed = click;

  double now = engine_.unscaledTime();
  // The time of every press is kept, so quick presses keep counting: at 10.0, 10.2 and 10.4 s on
  // one node the counts are 1, 2 and 3. Unscaled time keeps this independent of the game's time
  // scale.
  if (click && click == p.lastClick.get() && now - d.clickTime < kDoubleClickSeconds) {
    ++d.clickCount;
  } else {
    d.clickCount = 1;
  }
  d.clickTime = now;
  d.pointerPress = pressed;
  d.pointerClick = click;
  p.lastClick = click;

  // Only a candidate so far: OnBeginDrag waits until HandleMove sees enough movement. The early
  // notice lets the handler prepare, for instance by turning off the threshold.
  Node* drag = GetEventHandler<IDragHandler>(hit, EventTriggerType::Drag);
  d.pointerDrag = drag;
  Execute<IInitializePotentialDragHandler>(drag, EventTriggerType::InitializePotentialDrag, "OnInitializePotentialDrag",
                                           [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

// Records the movement and, while pressed, runs the drag. A pointer that is not down only updates
// its position and flag; no handler is called.
void EventSystem::HandleMove(Pointer& p, Vector2 pos) {
  PointerEventData& d = p.data;
  d.delta = pos - d.position;
  d.position = pos;
  if (!d.IsPointerMoving()) return;
  p.movedThisFrame = true;
  if (!p.down) return;
  d.pointerCurrentRaycast = Raycast(pos);
  Node* drag = d.pointerDrag.get();
  if (!drag) return;
  // The distance is measured from the press, not from the last move, so slow drags start too. With
  // a threshold of 10, a pointer 6 across and 8 down has 36 + 64 = 100 and just starts.
  if (!d.dragging &&
      (!d.useDragThreshold || SqrDistance(d.pressPosition, pos) >= pixelDragThreshold * pixelDragThreshold)) {
    Execute<IBeginDragHandler>(drag, EventTriggerType::BeginDrag, "OnBeginDrag",
                               [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    // Set after OnBeginDrag, which therefore still sees dragging as false. The same move goes on
    // to send the first OnDrag.
    d.dragging = true;
  }
  if (!d.dragging) return;
  // A drag taken by another node ends the press: that node gets its release now, and no click.
  if (d.pointerPress.get() != drag) {
    // The fields are cleared before the callback, so the later HandleUp finds no pressed node and
    // does not send a second release.
    Node* press = d.pointerPress.get();
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.pointerClick = nullptr;
    Execute<IPointerUpHandler>(press, EventTriggerType::PointerUp, "OnPointerUp",
                               [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  }
  // The target is read again from the event data, because the handlers above may have changed it.
  Execute<IDragHandler>(d.pointerDrag.get(), EventTriggerType::Drag, "OnDrag", [&](IDragHandler& h) { h.OnDrag(d); });
}

// Ends the gesture in a fixed order: a last move, release, click, drop, end of drag. A cancelled
// pointer hits nothing, so it sends the release and the end of drag but neither click nor drop.
void EventSystem::HandleUp(Pointer& p, Vector2 pos, bool cancelled) {
  if (!p.down) return;
  if (!cancelled) HandleMove(p, pos);
  PointerEventData& d = p.data;
  p.down = false;
  p.releasedThisFrame = true;
  Node* hit = cancelled ? nullptr : Raycast(pos);
  d.pointerCurrentRaycast = hit;

  Execute<IPointerUpHandler>(d.pointerPress.get(), EventTriggerType::PointerUp, "OnPointerUp",
                             [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  if (!cancelled) {
    Node* click = GetEventHandler<IPointerClickHandler>(hit, EventTriggerType::PointerClick);
    // A click needs press and release to resolve to the same click handler. They may hit different
    // children of it, such as a button's label and its background.
    if (click && d.eligibleForClick && click == d.pointerClick.get()) {
      Execute<IPointerClickHandler>(click, EventTriggerType::PointerClick, "OnPointerClick",
                                    [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (d.pointerDrag && d.dragging) {
      ExecuteHierarchy<IDropHandler>(hit, EventTriggerType::Drop, "OnDrop", [&](IDropHandler& h) { h.OnDrop(d); });
    }
  }
  if (d.pointerDrag && d.dragging) {
    Execute<IEndDragHandler>(d.pointerDrag.get(), EventTriggerType::EndDrag, "OnEndDrag",
                             [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  }
  // Drops the targets so nothing leaks into the next press; the click count and time stay for
  // double clicks.
  d.eligibleForClick = false;
  d.dragging = false;
  d.pointerPress = nullptr;
  d.pointerClick = nullptr;
  d.pointerDrag = nullptr;
}

// Keeps the held list and routes presses. A repeated press of a held key is stored once in
// keysHeld_ but is routed and reported again, so auto-repeat reaches input fields. Releases are
// only recorded.
void EventSystem::HandleKey(const std::string& name, bool down) {
  if (!down) {
    Remove(keysHeld_, name);
    keysUp_.push_back(name);
    return;
  }
  // Added before the modifiers are worked out, so a modifier key's own press already counts as
  // held.
  if (!Contains(keysHeld_, name)) keysHeld_.push_back(name);
  KeyModifiers mods = modifiers();
  if (Node* n = selected_.get()) {
    // A focused field takes the key before the navigation can, so typing does not trigger it. The
    // key is still reported as pressed.
    if (auto* field = n->GetComponent<InputField>(); field && field->isFocused()) {
      field->ProcessKey(name, mods);
      keysDown_.push_back(name);
      return;
    }
  }
  // A key the navigation used (Alt+Left going back) is not also a key press for the components
  // that read keys each frame (the carousel's Left).
  if (!keyboard_.KeyDown(name, mods)) keysDown_.push_back(name);
}

// Derived from the held keys on each call; either the plain name or a left or right one is enough.
KeyModifiers EventSystem::modifiers() const {
  auto held = [&](std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return Contains(keysHeld_, n); });
  };
  return {held({"Ctrl", "Left Ctrl", "Right Ctrl"}), held({"Alt", "Left Alt", "Right Alt"}),
          held({"Shift", "Left Shift", "Right Shift"})};
}

// Uses event data of its own, so scrolling in the middle of a press or drag leaves that pointer's
// state alone.
void EventSystem::HandleScroll(Vector2 position, float notches) {
  if (notches == 0) return;
  Node* hit = Raycast(position);
  PointerEventData d;
  d.position = d.pressPosition = position;
  d.pointerCurrentRaycast = hit;
  d.scrollNotches = notches;
  ExecuteHierarchy<IScrollHandler>(hit, EventTriggerType::Scroll, "OnScroll", [&](IScrollHandler& h) { h.OnScroll(d); });
}

// Text is dropped unless the selected node has a focused input field.
void EventSystem::HandleText(const std::string& text) {
  if (Node* n = selected_.get()) {
    if (auto* field = n->GetComponent<InputField>(); field && field->isFocused()) field->ProcessText(text);
  }
}

// The new selection is stored before anyone is told, so a handler that asks sees the new state and
// a repeated call for the same node returns at once.
void EventSystem::SetSelected(Node* node) {
  Node* old = selected_.get();
  if (old == node) return;
  selected_ = node;
  PointerEventData d;
  Execute<IDeselectHandler>(old, EventTriggerType::Deselect, "OnDeselect",
                            [&](IDeselectHandler& h) { h.OnDeselect(d); });
  // OnDeselect may itself select something else. If A is left for B and A's handler selects C, the
  // inner call has already told C, and B must not hear that it is selected.
  if (selected_.get() == node) {
    Execute<ISelectHandler>(node, EventTriggerType::Select, "OnSelect", [&](ISelectHandler& h) { h.OnSelect(d); });
  }
}

// Sorts the active top nodes from bottom to top by sorting order, then by position. The persistent
// scene is listed second, so at equal order its nodes lie above the active scene's. Nodes without
// an enabled canvas count as order 0: orders 0, 5, 0 come out as first, third, second. The
// returned list is a member that the next call rebuilds, including the one made by Raycast.
const std::vector<Node*>& EventSystem::TopNodesInDrawOrder() {
  tops_.clear();
  int index = 0;
  for (Scene* s : {&engine_.activeScene(), &engine_.persistentScene()}) {
    Node& root = s->root();
    for (std::size_t i = 0; i < root.childCount(); ++i) {
      Node* top = root.child(i);
      if (!top->activeInHierarchy()) continue;
      auto* canvas = top->GetComponent<Canvas>();
      TopNode t{canvas && canvas->isActiveAndEnabled() ? canvas->sortingOrder : 0, index++, top};
      auto at = std::upper_bound(tops_.begin(), tops_.end(), t, [](const TopNode& a, const TopNode& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
      });
      tops_.insert(at, t);
    }
  }
  drawOrder_.clear();
  for (const TopNode& t : tops_) drawOrder_.push_back(t.node);
  return drawOrder_;
}

// Returns the top-most node that stops the pointer, or nullptr. Whatever lies below that node is
// not considered, even if the node handles no events itself.
Node* EventSystem::Raycast(Vector2 point) {
  // Called for its effect on tops_, which the loop below walks backwards.
  TopNodesInDrawOrder();
  Vector2 screen = RectTransform::screenSize();
  Rect rootRect(0, 0, screen.x, screen.y);
  Flat identity{1, 1, 0, 0};
  Node* hit = nullptr;
  for (auto it = tops_.rbegin(); it != tops_.rend(); ++it) {
    if (WalkFlat(*it->node, identity, rootRect, point, hit)) return hit;
  }
  return nullptr;
}

// Most trees turn nothing: their transforms are a scale and a translation, walked cheaply here
// until a turned node hands its subtree to the general walk.
bool EventSystem::WalkFlat(Node& node, const Flat& parent, const Rect& parentRect, Vector2 point, Node*& hit) {
  // Checking the node's own flag is enough: the top nodes are active and an inactive node ends the
  // walk for its whole subtree.
  if (!node.activeSelf()) return false;
  // Read through the const accessor: a hit test writes no rectangle.
  const RectTransform& rt = std::as_const(node).rect();
  const Vector3& e = rt.localEulerAngles;
  if (e.x != 0 || e.y != 0 || e.z != 0) {
    // Carries the scale and translation gathered so far over into a matrix; from here down the
    // subtree stays in the general walk.
    Matrix4x4 m;
    m.m[0][0] = parent.sx, m.m[0][3] = parent.tx;
    m.m[1][1] = parent.sy, m.m[1][3] = parent.ty;
    return Walk(node, m, parentRect, point, hit);
  }
  Rect rect = rt.RectIn(parentRect);
  Vector3 lp = rt.LocalPositionIn(parentRect);
  // Chains this node's scale and offset onto the parent's: a parent scale of 2 and offset of 100
  // with a local scale of 0.5 and position of 10 give scale 1 and offset 120.
  Flat world{parent.sx * rt.localScale.x, parent.sy * rt.localScale.y, parent.sx * lp.x + parent.tx,
             parent.sy * lp.y + parent.ty};
  // Children are tried before the node's own rectangle is tested, so a child that sticks out of
  // its parent can still be hit.
  for (std::size_t i = node.childCount(); i-- > 0;) {
    if (WalkFlat(*node.child(i), world, rect, point, hit)) return true;
  }
  if (node.componentCount() == 0) return false;
  float x0 = world.sx * rect.xMin() + world.tx, x1 = world.sx * rect.xMax() + world.tx;
  float y0 = world.sy * rect.yMin() + world.ty, y1 = world.sy * rect.yMax() + world.ty;
  // A rectangle without area is never hit. A negative scale swaps the edges, which is why the test
  // below takes their minimum and maximum.
  if (x0 == x1 || y0 == y1) return false;
  if (point.x < std::min(x0, x1) || point.x > std::max(x0, x1) || point.y < std::min(y0, y1) ||
      point.y > std::max(y0, y1)) {
    return false;
  }
  // Left until last because it casts every component, while the rectangle test rules out most
  // nodes cheaply.
  if (!IsHitTarget(node)) return false;
  hit = &node;
  return true;
}

// Depth first, children from the last (drawn on top) to the first, then the node itself: the
// first node hit is the top-most one.
bool EventSystem::Walk(Node& node, const Matrix4x4& parentWorld, const Rect& parentRect, Vector2 point, Node*& hit) {
  if (!node.activeSelf()) return false;
  const RectTransform& rt = std::as_const(node).rect();
  Rect rect = rt.RectIn(parentRect);
  Vector3 lp = rt.LocalPositionIn(parentRect);
  Matrix4x4 world;
  const Vector3& e = rt.localEulerAngles;
  // Without a turn the product comes down to scaling the parent's first three columns and moving
  // its origin, which spares a full matrix multiplication.
  if (e.x == 0 && e.y == 0 && e.z == 0) {
    const Vector3& s = rt.localScale;
    for (int i = 0; i < 3; ++i) {
      const float* pr = parentWorld.m[i];
      world.m[i][0] = pr[0] * s.x;
      world.m[i][1] = pr[1] * s.y;
      world.m[i][2] = pr[2] * s.z;
      world.m[i][3] = pr[0] * lp.x + pr[1] * lp.y + pr[2] * lp.z + pr[3];
    }
  } else {
    world = parentWorld * Matrix4x4::TRS(lp, e, rt.localScale);
  }
  for (std::size_t i = node.childCount(); i-- > 0;) {
    if (Walk(*node.child(i), world, rect, point, hit)) return true;
  }
  if (node.componentCount() == 0) return false;
  if (!RectTransform::ContainsScreenPoint(world, rect, point)) return false;
  if (!IsHitTarget(node)) return false;
  hit = &node;
  return true;
}

// Counts the pointers currently held down; one that has been released no longer counts.
int EventSystem::touchCount() {
  auto* es = g_current;
  if (!es) return 0;
  return static_cast<int>(
      std::count_if(es->pointers_.begin(), es->pointers_.end(), [](const Pointer& p) { return p.down; }));
}

// The index runs over held pointers only: if pointer 0 is up while 1 and 2 are down, index 0 is
// pointer 1. Use fingerId to follow one finger, since indices shift when another is lifted. An
// index out of range gives a default Touch.
Touch EventSystem::GetTouch(int index) {
  Touch t;
  auto* es = g_current;
  if (!es) return t;
  int i = 0;
  for (auto& p : es->pointers_) {
    if (!p.down) continue;
    if (i++ != index) continue;
    t.fingerId = p.data.pointerId;
    t.position = p.data.position;
    // The stored delta survives from the last move, so it is reported only in a frame that had
    // one.
    t.deltaPosition = p.movedThisFrame ? p.data.delta : Vector2{};
    // Began wins over Moved when a finger lands and moves within one frame.
    t.phase = p.pressedThisFrame ? Touch::Phase::Began
              : p.movedThisFrame ? Touch::Phase::Moved
                                 : Touch::Phase::Stationary;
    return t;
  }
  return t;
}

// GetKey lasts as long as the key is held, while the other two are true only until the next
// ProcessInput clears their lists.
bool EventSystem::GetKey(std::string_view name) { return g_current && Contains(g_current->keysHeld_, name); }
bool EventSystem::GetKeyDown(std::string_view name) { return g_current && Contains(g_current->keysDown_, name); }
bool EventSystem::GetKeyUp(std::string_view name) { return g_current && Contains(g_current->keysUp_, name); }

// Follows the pointer with id 0. Its last position remains after the release; before its first
// event the result is the zero vector.
Vector2 EventSystem::pointerPosition() {
  const Pointer* p = g_current ? g_current->FindPointer(0) : nullptr;
  return p ? p->data.position : Vector2{};
}

bool EventSystem::GetPointer() {
  const Pointer* p = g_current ? g_current->FindPointer(0) : nullptr;
  return p && p->down;
}

// True for the frame of the press, even if the release arrived in that same frame and GetPointer
// is already false.
bool EventSystem::GetPointerDown() {
  const Pointer* p = g_current ? g_current->FindPointer(0) : nullptr;
  return p && p->pressedThisFrame;
}

bool EventSystem::GetPointerUp() {
  const Pointer* p = g_current ? g_current->FindPointer(0) : nullptr;
  return p && p->releasedThisFrame;
}

}  // namespace engine
