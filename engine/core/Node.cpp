/*
 * Keeps the node tree's ownership links, spreads activation to components, and tracks which parts
 * of the tree changed. Structural edits go through detaching and adopting; adopting then spreads
 * the new parent's active state, which fires the component callbacks. Changes are stamps of a
 * shared epoch counter, carried from a node up to its root, so a reader asks one node about its
 * whole subtree. Rectangle writes are only recorded at first, and are compared when someone next
 * takes changes.
 */
#include "engine/core/Node.h"

#include <exception>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Guarded.h"
#include "engine/core/Scene.h"
#include "engine/serialization/FieldCopier.h"
#include "engine/serialization/ReferenceRemapper.h"

namespace engine {

// Tree or activation changes invalidate the engine's cached update order.
static void Dirty() {
  if (auto* e = Engine::current()) e->NoteTreeChanged();
}

namespace {

// Changes are stamped with the epoch in effect; every look at the changes starts a new one.
// An ancestor stamped in the current epoch has its own ancestors stamped too, so marking stops there.
uint64_t g_epoch = 1;
uint64_t g_everythingStamp = 0;
// Nodes whose rectangle was handed out for writing since the last look, with the rectangle as
// it was then (kept here rather than on every node, which the tree walks read).
std::vector<std::pair<Node*, RectTransform>> g_writtenRects;

}  // namespace

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  // The list holds raw pointers, so an entry left behind would be dereferenced at the next look.
  // The flag spares other nodes the scan.
  if (rectWritten_) std::erase_if(g_writtenRects, [this](const auto& written) { return written.first == this; });
}

void Node::NoteRectWritten() {
  // The flag keeps one entry per node between looks, so the saved copy is the value before the
  // first write, however many follow.
  rectWritten_ = true;
  g_writtenRects.emplace_back(this, rect_);
}

void Node::MarkChanged() {
  // A hidden node's change is not seen; showing it marks its parent.
  if (!activeInHierarchy_) return;
  // With the epoch at 5, a second change under the same parent stops at that parent, already
  // stamped 5, instead of climbing to the root again.
  for (Node* n = this; n && n->changeStamp_ != g_epoch; n = n->parent_) n->changeStamp_ = g_epoch;
}

void Node::MarkEverythingChanged() { g_everythingStamp = g_epoch; }

void Node::ResolveWrittenRects() {
  // Marking may not write rectangles, so the list stays as it is while it is walked.
  for (auto& [n, before] : g_writtenRects) {
    // Cleared even if the rectangle is unchanged, so that the next write access records a fresh
    // copy.
    n->rectWritten_ = false;
    if (!(n->rect_ == before)) n->MarkChanged();
  }
  g_writtenRects.clear();
}

// Equality counts because a change made right after a mark is taken carries that same number: mark
// 3, then a change stamped 3, gives true. A mark of 0 is reached by every stamp, so a first look
// reports a change.
bool Node::ChangedSince(uint64_t mark) const { return changeStamp_ >= mark || g_everythingStamp >= mark; }

uint64_t Node::NewMark() { return ++g_epoch; }

bool Node::TakeChanges(uint64_t& mark) {
  // Must come before the test and the new epoch: written rectangles then get a stamp this look can
  // see. Stamps are not cleared, so other readers with older marks still find the change.
  ResolveWrittenRects();
  bool changed = ChangedSince(mark);
  mark = NewMark();
  return changed;
}

int Node::siblingIndex() const {
  if (!parent_) return 0;
  for (std::size_t i = 0; i < parent_->children_.size(); ++i) {
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& v = parent_->children_;
  int from = siblingIndex();
  if (index < 0) index = 0;
  if (index >= static_cast<int>(v.size())) index = static_cast<int>(v.size()) - 1;
  if (from == index) return;
  auto self = std::move(v[from]);
  v.erase(v.begin() + from);
  // The index is the final position, since the node is taken out first: moving A to 2 in A B C D
  // leaves B C D, then gives B C A D.
  v.insert(v.begin() + index, std::move(self));
  Dirty();
  parent_->MarkChanged();
}

Node* Node::CreateChild(std::string name) {
  auto child = std::make_unique<Node>(std::move(name));
  Node* raw = child.get();
  AdoptChild(std::move(child), -1);
  return raw;
}

// Hands ownership to the caller and leaves the active state alone, so a move between two active
// parents fires no callbacks.
std::unique_ptr<Node> Node::DetachFromParent() {
  if (!parent_) return nullptr;
  auto& v = parent_->children_;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->get() == this) {
      parent_->MarkChanged();
      auto self = std::move(*it);
      v.erase(it);
      parent_ = nullptr;
      Dirty();
      return self;
    }
  }
  return nullptr;
}

void Node::AdoptChild(std::unique_ptr<Node> child, int index) {
  Node* raw = child.get();
  raw->parent_ = this;
  // A negative or too large index appends.
  if (index < 0 || index > static_cast<int>(children_.size())) {
    children_.push_back(std::move(child));
  } else {
    children_.insert(children_.begin() + index, std::move(child));
  }
  Dirty();
  MarkChanged();
  raw->Propagate(activeInHierarchy_ && raw->activeSelf_);
}

void Node::SetParent(Node* newParent, int index) {
  if (!newParent || newParent == parent_ || newParent == this) {
    // Under the same parent, an index reorders and the default of -1 leaves the node in place. A
    // null parent does not detach.
    if (newParent == parent_ && index >= 0) SetSiblingIndex(index);
    return;
  }
  // Tested before detaching: a node owned by its own descendant would form a cycle cut off from
  // the tree.
  DODA_FAIL_COND_MSG(newParent->IsInSubtreeOf(*this),
                     fmt::format("Cannot move node '{}' under its own descendant", name_));
  auto self = DetachFromParent();
  if (!self) return;
  newParent->AdoptChild(std::move(self), index);
}

Scene* Node::scene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  // Only the topmost node carries the scene pointer, so a node in a detached subtree gets nullptr.
  return n->sceneOfRoot_;
}

void Node::SetActive(bool active) {
  if (sceneOfRoot_) return;  // the hidden root of a scene is always active
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // The parent is marked because marking a hidden node does nothing.
  if (parent_) parent_->MarkChanged();
  // A node without a parent counts as hidden, so its components wake only once it is adopted under
  // an active node.
  bool parentActive = parent_ && parent_->activeInHierarchy_;
  Propagate(parentActive && activeSelf_);
}

void Node::Propagate(bool active) {
  if (activeInHierarchy_ == active) return;
  // Set before the callbacks so that they see the new state, and so that a nested call can be
  // noticed by the loops below.
  activeInHierarchy_ = active;
  Dirty();
  // Callbacks may add components or change activation again: walk by index and stop as soon
  // as this node no longer has the state being spread.
  for (std::size_t i = 0; i < components_.size() && activeInHierarchy_ == active; ++i) {
    Component& c = *components_[i];
    if (active) {
      ActivateComponent(c);
    } else {
      DeactivateComponent(c);
    }
  }
  for (std::size_t i = 0; i < children_.size() && activeInHierarchy_ == active; ++i) {
    Node& ch = *children_[i];
    // A child whose own flag is off stays hidden when its parent is shown, and the early return
    // then spares its subtree.
    ch.Propagate(active && ch.activeSelf_);
  }
}

void Node::ActivateComponent(Component& c) {
  if (c.destroyed_) return;
  if (!c.awoken_) {
    // Set before the call, so activation re-entered from Awake cannot run it twice. Awake runs
    // even for a disabled component.
    c.awoken_ = true;
    Guarded(c, "Awake", [&] { c.Awake(); });
    // Awake may have hidden the node; OnEnable then waits for the next activation.
    if (!activeInHierarchy_) return;
  }
  if (c.enabled_ && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    if (auto* e = Engine::current()) e->QueueStart(c);
  }
}

void Node::DeactivateComponent(Component& c) {
  // Tasks stop before OnDisable, and also for components that were never enabled.
  if (auto* e = Engine::current()) e->tasks().StopAll(&c);
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

Component* Node::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->node_ = this;
  components_.push_back(std::move(component));
  Dirty();
  MarkChanged();
  // Comes last, so Awake already finds the component attached to its node.
  if (activeInHierarchy_) ActivateComponent(*raw);
  return raw;
}

Node* Node::Find(std::string_view path) const {
  const Node* n = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "Home//Main" equals "Home/Main", and an empty path returns this
    // node.
    if (part.empty()) continue;
    const Node* next = nullptr;
    for (auto& ch : n->children_) {
      if (ch->name_ == part && !ch->destroyRequested_) {
        // The first match is final: with two children named "Home", "Home/Main" fails if only the
        // second has a "Main".
        next = ch.get();
        break;
      }
    }
    if (!next) return nullptr;
    n = next;
  }
  return const_cast<Node*>(n);
}

Node* Node::FindByName(std::string_view name) const {
  for (auto& ch : children_) {
    if (ch->name_ == name && !ch->destroyRequested_) return ch.get();
    if (Node* found = ch->FindByName(name)) return found;
  }
  return nullptr;
}

std::string Node::path() const {
  // The scene root contributes nothing, so a top node's path is its bare name, with no leading
  // slash.
  if (!parent_ || parent_->sceneOfRoot_ || sceneOfRoot_) return sceneOfRoot_ ? std::string{} : name_;
  return parent_->path() + "/" + name_;
}

void Node::SetSurviveScene(bool survive) {
  surviveScene_ = survive;
  // Turning the flag off does not move the node back.
  if (!survive) return;
  Engine* e = Engine::current();
  if (!e) return;
  Node* top = this;
  while (top->parent_ && !top->parent_->sceneOfRoot_) top = top->parent_;
  if (top != this) {
    Debug::LogWarning(fmt::format("Node '{}' is not at the top of its scene; its top node '{}' survives instead",
                                  name_, top->name_));
    top->surviveScene_ = true;
  }
  Node& persistentRoot = e->persistentScene().root();
  if (top->parent_ != &persistentRoot) top->SetParent(&persistentRoot);
}

Component::~Component() {
  if (taskCount_ > 0) {
    if (auto* s = TaskScheduler::current()) s->StopAll(this);
  }
}

// Unlike hiding the node, disabling leaves the component's tasks running. Enabling under a hidden
// node only stores the flag; showing the node later calls OnEnable.
void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (node_) node_->MarkChanged();
  if (!node_ || !node_->activeInHierarchy_ || destroyed_) return;
  if (enabled) {
    node_->ActivateComponent(*this);
  } else if (enabledCalled_) {
    enabledCalled_ = false;
    Guarded(*this, "OnDisable", [&] { OnDisable(); });
  }
}

void Component::CopyDescribedFields(const Component& original) {
  // Written directly, so copying fires no OnEnable or OnDisable.
  enabled_ = original.enabled_;
  FieldCopier::Copy(original, *this);
}

void Component::RemapReferences(const CloneMap& map) {
  ReferenceRemapper remapper(map);
  Describe(remapper);
}

void Component::MarkNodeChanged() {
  if (node_) node_->MarkChanged();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && node_ && node_->activeInHierarchy_ && !destroyed_;
}

TaskHandle Component::StartTask(Task task) {
  if (!task.valid()) return {};
  // The enabled flag is not tested here: a disabled component on an active node can still start
  // tasks.
  DODA_FAIL_COND_V_MSG(!node_ || !node_->activeInHierarchy_ || destroyed_, {},
                       fmt::format("Coroutine couldn't be started because the game object '{}' is inactive!",
                                   node_ ? node_->name() : std::string("(none)")));
  Engine* e = Engine::current();
  DODA_FAIL_COND_V_MSG(!e, {}, "A task was started with no frame loop running");
  return e->tasks().Start(this, std::move(task));
}

void Component::StopTask(TaskHandle handle) {
  if (auto* e = Engine::current()) e->tasks().Stop(handle);
}

void Component::StopAllTasks() {
  if (auto* e = Engine::current()) e->tasks().StopAll(this);
}

bool Component::IsTaskRunning(TaskHandle handle) const {
  auto* e = Engine::current();
  return e && e->tasks().IsRunning(handle);
}

}  // namespace engine
