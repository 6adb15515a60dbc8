/*
 * Drives the frame loop over two scene trees, the active one and a persistent one. RunFrame
 * advances the clock, then walks flat component lists that RebuildIfDirty collects from the trees
 * whenever the dirty flag is set. Starts, destroys, focus changes and scene loads are queued and
 * handled at fixed points of the frame, so callbacks can request them while lists are being
 * walked. Cloning works in two passes: CloneTree copies and records old-to-new pairs, then the
 * components remap their references.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <limits>

#include <exception>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/FixedStepClock.h"
#include "engine/core/Guarded.h"

namespace engine {

namespace {

Engine* g_engine = nullptr;

}  // namespace

// OnEnable has run and OnDisable not yet: enabled, on a node active in the hierarchy. One flag
// on the component itself keeps the per-frame loops from touching the node.
bool Engine::Runs(const Component* c) { return c->enabledCalled_ && !c->destroyed_; }

// A null clock is replaced by a FixedStepClock. The engine that was current is remembered, so the
// destructor can bring it back.
Engine::Engine(std::unique_ptr<IClock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<FixedStepClock>()),
      active_(std::make_unique<Scene>("Untitled")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  previous_ = g_engine;
  g_engine = this;
  behaviours_.reserve(256);
}

Engine::~Engine() {
  // Tear the scenes down while this engine is still the current one, so that components'
  // OnDisable/OnDestroy see a live engine.
  Engine* before = g_engine;
  g_engine = this;
  for (Scene* s : {active_.get(), persistent_.get()}) {
    Node& root = s->root();
    while (root.childCount() > 0) {
      Node* top = root.child(root.childCount() - 1);
      Teardown(*top);
      top->DetachFromParent();
    }
  }
  behaviours_.clear();
  // If this engine was current, the one before it returns; otherwise the other engine stays
  // current.
  g_engine = before == this ? previous_ : before;
}

Engine* Engine::current() { return g_engine; }

void Engine::RunFrames(int count) {
  for (int i = 0; i < count; ++i) RunFrame();
}

void Engine::RunFor(double seconds) {
  // The small slack absorbs rounding: sixty steps of 1/60 may add up to just under 1.0, and
  // RunFor(1.0) would then run a 61st frame.
  double end = unscaledTime_ + seconds - 1e-9;
  while (unscaledTime_ < end) RunFrame();
}

void Engine::RunFrame() {
  double delta = clock_->NextDelta();
  ++frameCount_;
  unscaledDeltaTime_ = static_cast<float>(delta);
  // With a delta of 0.02 and a time scale of 0.5, scaled time moves 0.01 while unscaled time moves
  // the full 0.02.
  deltaTime_ = static_cast<float>(delta * timeScale_);
  unscaledTime_ += delta;
  time_ += delta * timeScale_;
  realtime_ = clock_->RealNow();
  tasks_.SetClock(time_, realtime_, frameCount_);

  phase_ = HostEvents;
  tasks_.SetPhase(phase_);
  if (hooks_.hostEvents) hooks_.hostEvents();
  mainThread_.Drain();
  if (!focusEvents_.empty()) {
    // Taken out first, so a focus change requested by one of these callbacks waits for the next
    // frame.
    auto events = std::move(focusEvents_);
    focusEvents_.clear();
    for (auto& ev : events) DeliverFocus(ev.value, ev.pause);
  }

  phase_ = Starts;
  tasks_.SetPhase(phase_);
  RunStarts();

  phase_ = Updates;
  tasks_.SetPhase(phase_);
  RebuildIfDirty();
  for (std::size_t i = 0; i < updaters_.size(); ++i) {
    Component* c = updaters_[i];
    // Checked at each turn, because an earlier Update may have disabled or destroyed this
    // component. One created after the Starts phase has not started and waits for a later frame.
    if (!c->started_ || !Runs(c)) continue;
    updateClock_ = UpdateClock::None;
    Guarded(*c, "Update", [c] { c->Update(); });
    EndUpdateOf(*c);
    // The list is not edited while it is walked; the next rebuild leaves this component out.
    if (c->noUpdate_) dirty_ = true;
  }

  phase_ = Tasks;
  tasks_.SetPhase(phase_);
  tasks_.ResumeTimed();

  phase_ = LateUpdates;
  tasks_.SetPhase(phase_);
  RebuildIfDirty();
  for (std::size_t i = 0; i < lateUpdaters_.size(); ++i) {
    Component* c = lateUpdaters_[i];
    if (!c->started_ || !Runs(c)) continue;
    updateClock_ = UpdateClock::None;
    Guarded(*c, "LateUpdate", [c] { c->LateUpdate(); });
    EndUpdateOf(*c);
    if (c->noLateUpdate_) dirty_ = true;
  }

  phase_ = Tweens;
  tasks_.SetPhase(phase_);
  if (hooks_.tweens) hooks_.tweens();

  phase_ = Render;
  tasks_.SetPhase(phase_);
  if (hooks_.render) hooks_.render();

  phase_ = EndOfFrameTasks;
  tasks_.SetPhase(phase_);
  tasks_.ResumeEndOfFrame();

  phase_ = Destroys;
  tasks_.SetPhase(phase_);
  RunDestroys();
  if (!pendingScene_.empty()) {
    // The name is cleared before the switch, so a LoadScene call made by the scene builder is kept
    // for the next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    SwitchScene(name);
  }
  if (pendingLoad_) {
    // A load requested during frame 10 ends frames 10 and 11 at 0.9 and switches at the end of
    // frame 12. While activation is disallowed it stays at 0.9 however many frames pass.
    if (!pendingLoad_->allowSceneActivation) {
      pendingLoad_->progress = 0.9f;
    } else if (frameCount_ > pendingLoadFrame_ + 1) {
      // Emptying pendingLoad_ first lets the scene builder request another load without losing it
      // here.
      auto load = std::move(pendingLoad_);
      SwitchScene(load->sceneName);
      load->progress = 1;
      load->isDone = true;
    } else {
      pendingLoad_->progress = 0.9f;
    }
  }
  // Publishes what this frame's updates gathered for the host to read between frames, and resets
  // the collectors for the next one.
  clockPolled_ = clockRead_;
  clockRead_ = false;
  clockPollers_.swap(clockReaders_);
  clockReaders_.clear();
  requestedWake_ = nextWake_;
  nextWake_ = std::numeric_limits<double>::infinity();
  phase_ = HostEvents;
}

void Engine::WakeIn(double seconds) {
  // The earliest request wins: at unscaled time 10, WakeIn(2) and WakeIn(0.5) leave 10.5. Negative
  // seconds count as zero.
  nextWake_ = std::min(nextWake_, unscaledTime_ + std::max(0.0, seconds));
  // Scheduled replaces an earlier Read, and NoteClockRead changes only None, so reading the clock
  // before or after this call makes no difference.
  if (phase_ == Updates || phase_ == LateUpdates) updateClock_ = UpdateClock::Scheduled;
}

void Engine::EndUpdateOf(const Component& c) {
  if (updateClock_ == UpdateClock::Read) {
    clockRead_ = true;
    // Several components of one type are listed once.
    if (std::find(clockReaders_.begin(), clockReaders_.end(), c.TypeName()) == clockReaders_.end()) {
      clockReaders_.push_back(c.TypeName());
    }
  }
  updateClock_ = UpdateClock::None;
}

void Engine::QueueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.emplace_back(&c);
}

void Engine::RunStarts() {
  if (startQueue_.empty()) return;
  // Components queued by a running Start land in the other list and start in the next frame.
  startRunning_.swap(startQueue_);
  for (auto& ref : startRunning_) {
    Component* c = ref.get();
    if (!c) continue;
    // Cleared before the check below, so a component skipped for being disabled can be queued
    // again.
    c->startQueued_ = false;
    if (c->started_ || !Runs(c)) continue;
    // Set before the call, so a Start that throws is not run a second time.
    c->started_ = true;
    Guarded(*c, "Start", [c] { c->Start(); });
  }
  startRunning_.clear();
}

void Engine::RebuildIfDirty() {
  if (!dirty_) return;
  dirty_ = false;
  behaviours_.clear();
  updaters_.clear();
  lateUpdaters_.clear();
  Collect(active_->root());
  Collect(persistent_->root());
}

void Engine::Collect(Node& n) {
  // An inactive node hides its whole subtree. Otherwise the order is depth first, a node's
  // components before those of its children.
  if (!n.activeInHierarchy_) return;
  for (auto& c : n.components_) {
    behaviours_.push_back(c.get());
    if (!c->noUpdate_) updaters_.push_back(c.get());
    if (!c->noLateUpdate_) lateUpdaters_.push_back(c.get());
  }
  for (auto& ch : n.children_) Collect(*ch);
}

Node* Engine::CreateNode(std::string name, Node* parent) {
  return (parent ? parent : &active_->root())->CreateChild(std::move(name));
}

void Engine::Destroy(Node* node) {
  // A scene's root node is refused, and a repeated request is dropped, so a node is queued once.
  if (!node || node->destroyRequested_ || node->sceneOfRoot_) return;
  node->destroyRequested_ = true;
  destroyNodes_.emplace_back(node);
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroyRequested_ || component->destroyed_) return;
  component->destroyRequested_ = true;
  destroyComponents_.emplace_back(component);
}

void Engine::RunDestroys() {
  // Destroying may request more destroys (from OnDestroy): loop until none are left.
  while (!destroyNodes_.empty() || !destroyComponents_.empty()) {
    // The batch is moved out so that requests made by OnDisable or OnDestroy fill a fresh list,
    // which the outer loop picks up.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& ref : comps) {
      Component* c = ref.get();
      if (!c || c->destroyed_) continue;
      TeardownComponent(*c);
      c->node_->MarkChanged();
      auto& v = c->node_->components_;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->get() == c) {
          // Keeps the component alive until the vector is whole again and the lists are marked
          // stale; it is freed on leaving this block.
          auto keep = std::move(*it);
          v.erase(it);
          MarkDirty();
          break;
        }
      }
    }
    auto nodes = std::move(destroyNodes_);
    destroyNodes_.clear();
    for (auto& ref : nodes) {
      Node* n = ref.get();
      if (!n) continue;
      Teardown(*n);
      // Holds the detached subtree, which is freed at the end of this turn.
      auto owned = n->DetachFromParent();
      MarkDirty();
    }
  }
}

// Each flag changes before its callback, so teardown reaching the component again does not repeat
// OnDisable or OnDestroy. A component that never awoke gets no OnDestroy. Tasks are stopped twice
// because those callbacks may start new ones.
void Engine::TeardownComponent(Component& c) {
  tasks_.StopAll(&c);
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    Guarded(c, "OnDisable", [&c] { c.OnDisable(); });
  }
  if (!c.destroyed_) {
    c.destroyed_ = true;
    if (c.awoken_) Guarded(c, "OnDestroy", [&c] { c.OnDestroy(); });
  }
  tasks_.StopAll(&c);
}

// Deactivates the subtree first, then tears down the node's own components before its children.
// The node stays attached; detaching and freeing it is the caller's part. Indexes are used because
// callbacks may add components or children, which would invalidate iterators.
void Engine::Teardown(Node& node) {
  node.destroyRequested_ = true;
  if (node.activeInHierarchy_) node.Propagate(false);
  for (std::size_t i = 0; i < node.components_.size(); ++i) TeardownComponent(*node.components_[i]);
  for (std::size_t i = 0; i < node.children_.size(); ++i) Teardown(*node.children_[i]);
  MarkDirty();
}

bool Engine::TakeScreenChanges() {
  Node::ResolveWrittenRects();
  bool changed = active_->root().ChangedSince(screenMark_) || persistent_->root().ChangedSince(screenMark_);
  lastScreenMark_ = screenMark_;
  // Taken after both comparisons, so later changes count towards the next call.
  screenMark_ = Node::NewMark();
  return changed;
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }

namespace {

std::string SceneNotInBuild(const std::string& name) {
  return fmt::format("Scene '{}' couldn't be loaded because it has not been added to the build", name);
}

}  // namespace

bool Engine::LoadScene(const std::string& name) {
  DODA_FAIL_COND_V_MSG(!builders_.count(name), false, SceneNotInBuild(name));
  pendingScene_ = name;
  return true;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
  auto load = std::make_shared<SceneLoad>();
  load->sceneName = name;
  // An unknown name still yields a non-null load, but it is not made pending, so the frame loop
  // does not advance it.
  DODA_FAIL_COND_V_MSG(!builders_.count(name), load, SceneNotInBuild(name));
  pendingLoad_ = load;
  pendingLoadFrame_ = frameCount_;
  return load;
}

void Engine::SwitchScene(const std::string& name) {
  auto it = builders_.find(name);
  if (it == builders_.end()) return;
  Node& root = active_->root();
  while (root.childCount() > 0) {
    Node* top = root.child(root.childCount() - 1);
    Teardown(*top);
    top->DetachFromParent();
  }
  // Handles destroys requested during teardown while the old scene object still exists.
  RunDestroys();
  active_ = std::make_unique<Scene>(name);
  // The flat lists still hold pointers to freed components, so they must be rebuilt before their
  // next use.
  MarkDirty();
  it->second(*active_);
}

void Engine::SetFocus(bool focused) { focusEvents_.push_back({focused, false}); }
void Engine::SetPause(bool paused) { focusEvents_.push_back({paused, true}); }

void Engine::DeliverFocus(bool value, bool pause) {
  RebuildIfDirty();
  // Walks the full list, since components without an Update still receive focus and pause
  // callbacks.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    Component* c = behaviours_[i];
    if (!Runs(c)) continue;
    if (pause) {
      Guarded(*c, "OnApplicationPause", [c, value] { c->OnApplicationPause(value); });
    } else {
      Guarded(*c, "OnApplicationFocus", [c, value] { c->OnApplicationFocus(value); });
    }
  }
}

Node* Engine::Find(std::string_view path) const {
  if (Node* n = active_->Find(path)) return n;
  return persistent_->Find(path);
}

Node* Engine::FindByName(std::string_view name) const {
  if (Node* n = active_->root().FindByName(name)) return n;
  return persistent_->root().FindByName(name);
}

// Builds a detached copy, leaving out destroyed components and children already due for
// destruction. References inside the copied components may still point at the originals until the
// caller remaps them.
std::unique_ptr<Node> Engine::CloneTree(const Node& original, CloneMap& map) {
  auto copy = std::make_unique<Node>(original.name_);
  map[&original] = copy.get();
  copy->rect_ = original.rect_;
  copy->activeSelf_ = original.activeSelf_;
  for (auto& c : original.components_) {
    if (c->destroyed_) continue;
    auto cc = c->CloneComponent();
    if (!cc) {
      Debug::LogError(fmt::format("Component {} on '{}' cannot be copied; the copy lacks it", c->TypeName(),
                                  original.name_));
      continue;
    }
    map[c.get()] = cc.get();
    copy->Attach(std::move(cc));
  }
  for (auto& ch : original.children_) {
    if (ch->destroyRequested_) continue;
    auto cch = CloneTree(*ch, map);
    cch->parent_ = copy.get();
    copy->children_.push_back(std::move(cch));
  }
  return copy;
}

Node* Engine::CopyInto(const Node& original, Node& parent) {
  CloneMap map;
  auto copy = CloneTree(original, map);
  // Runs once the map is complete, because a component may refer to a node copied after it. The
  // map holds nodes too, which the cast filters out.
  for (auto& [from, to] : map) {
    if (auto* c = dynamic_cast<Component*>(to)) c->RemapReferences(map);
  }
  Node* raw = copy.get();
  parent.AdoptChild(std::move(copy), -1);
  return raw;
}

Node* Engine::Instantiate(const Node& original, Node* parent) {
  // The copy is named before it is placed, so its components wake with their final name.
  CloneMap map;
  auto copy = CloneTree(original, map);
  for (auto& [from, to] : map) {
    if (auto* c = dynamic_cast<Component*>(to)) c->RemapReferences(map);
  }
  // Copying "Rock" gives "Rock(Clone)", and copying that one gives "Rock(Clone)(Clone)".
  copy->name_ = original.name_ + "(Clone)";
  Node* raw = copy.get();
  (parent ? parent : &active_->root())->AdoptChild(std::move(copy), -1);
  return raw;
}

}  // namespace engine
