/*
 * Keeps running tweens in a pool of slots and moves each one forward once per frame. The public
 * starters all go through Start, which takes a slot and returns a handle holding the tween's id;
 * Advance, installed as the engine's tween hook, then steps delays and elapsed time, writes the
 * eased value and ends finished tweens through End and Free. An id packs a serial number with the
 * slot index, so Find can reject a handle whose slot has been reused. Callbacks may start or
 * cancel tweens in the middle of a pass, which is why slots are addressed by index and freeing the
 * slot being executed is put off.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Component.h"

namespace engine {

namespace {

// Top of a chain of managers linked through previous_.
TweenManager* g_currentTweens = nullptr;
// Ids are unique across managers, so that a handle never reaches another manager's tween.
uint64_t g_serial = 0;

// An id is the serial in the high 32 bits and the slot in the low 32: serial 5 in slot 3 gives (5
// << 32) | 3. Serials start at 1, so no id is 0, the mark of a free slot.
constexpr uint64_t kSlotBits = 32;
constexpr uint64_t kSlotMask = (uint64_t(1) << kSlotBits) - 1;
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
// Frame times are floats: sums within this of the end count as the end.
constexpr double kEpsilon = 1e-6;

}  // namespace

// The hook captures this, so the destructor has to clear it before the engine can run another
// tween phase.
TweenManager::TweenManager(Engine& engine) : engine_(engine), previous_(g_currentTweens) {
  slots_.reserve(64);
  free_.reserve(64);
  g_currentTweens = this;
  engine_.hooks().tweens = [this] { Advance(); };
}

TweenManager::~TweenManager() {
  engine_.hooks().tweens = nullptr;
  if (g_currentTweens == this) g_currentTweens = previous_;
}

TweenManager* TweenManager::current() { return g_currentTweens; }

TweenHandle TweenManager::MoveX(Node& node, float to, float duration) {
  return Start(TweenKind::MoveX, node, &node, {to, 0, 0}, duration);
}
TweenHandle TweenManager::MoveY(Node& node, float to, float duration) {
  return Start(TweenKind::MoveY, node, &node, {to, 0, 0}, duration);
}
TweenHandle TweenManager::Move(Node& node, Vector2 to, float duration) {
  return Start(TweenKind::Move, node, &node, {to.x, to.y, 0}, duration);
}
TweenHandle TweenManager::Scale(Node& node, Vector3 to, float duration) {
  return Start(TweenKind::Scale, node, &node, to, duration);
}
TweenHandle TweenManager::Rotate(Node& node, Vector3 to, float duration) {
  return Start(TweenKind::Rotate, node, &node, to, duration);
}
// The x and y targets are the angles at the time of this call, even when a delay later postpones
// the start.
TweenHandle TweenManager::RotateZ(Node& node, float to, float duration) {
  Vector3 now = std::as_const(node).rect().localEulerAngles;
  return Start(TweenKind::Rotate, node, &node, {now.x, now.y, to}, duration);
}
// `to` holds only the amount to turn here; Advance adds the start rotation once that is known.
TweenHandle TweenManager::RotateAround(Node& node, Vector3 axis, float degrees, float duration) {
  return Start(TweenKind::RotateAround, node, &node, axis * degrees, duration);
}
TweenHandle TweenManager::Size(Node& node, Vector2 to, float duration) {
  return Start(TweenKind::Size, node, &node, {to.x, to.y, 0}, duration);
}

// Start has just filled the slot, so Find cannot return null here. Setting fromSet keeps Advance
// from reading a start value, and the null node makes Write hand the number to onUpdate.
TweenHandle TweenManager::Value(Object& owner, float from, float to, float duration,
                                std::function<void(float)> onUpdate) {
  TweenHandle h = Start(TweenKind::Value, owner, nullptr, {to, 0, 0}, duration);
  TweenState& t = *Find(h.id());
  t.from = {from, 0, 0};
  t.fromSet = true;
  t.onUpdate = std::move(onUpdate);
  return h;
}

// With a duration of 0 the tween is complete in the same step in which its delay runs out, and End
// then runs the action. A negative delay counts as 0.
TweenHandle TweenManager::DelayedCall(Object& owner, float delay, std::function<void()> action) {
  TweenHandle h = Start(TweenKind::DelayedCall, owner, nullptr, {}, 0);
  TweenState& t = *Find(h.id());
  t.delay = std::max(delay, 0.0f);
  t.onComplete = std::move(action);
  return h;
}

// Takes the most recently freed slot, or grows the pool, which can move every TweenState; pointers
// into slots_ must not be kept across a call. The whole slot is reset so that nothing of its
// previous tween remains.
TweenHandle TweenManager::Start(TweenKind kind, Object& owner, Node* node, Vector3 to, float duration) {
  std::size_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = slots_.size();
    slots_.emplace_back();
    // Free() must never allocate: room for every slot in the free list.
    if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
  }
  TweenState& t = slots_[slot];
  t = TweenState{};
  t.id = (++g_serial << kSlotBits) | slot;
  t.kind = kind;
  t.owner = Ref<Object>(&owner);
  t.ownerKey = &owner;
  // Recording the node behind a component owner lets Cancel and IsTweening on a node reach its
  // components' tweens too.
  if (auto* n = dynamic_cast<Node*>(&owner)) {
    t.ownerNode = n;
  } else if (auto* c = dynamic_cast<Component*>(&owner)) {
    t.ownerNode = &c->node();
  }
  t.node = node;
  t.to = to;
  t.duration = std::max(duration, 0.0f);
  // A tween started from a callback could land in a slot the current pass has yet to visit; the
  // pass number makes Advance skip it. Passes count from 1, so 0 never matches.
  t.bornPass = advancing_ ? pass_ : 0;
  ++running_;
  return TweenHandle(t.id);
}

// A slot that was freed or reused holds another id, so a stale handle finds nothing.
TweenState* TweenManager::Find(uint64_t id) {
  std::size_t slot = static_cast<std::size_t>(id & kSlotMask);
  if (id == 0 || slot >= slots_.size() || slots_[slot].id != id) return nullptr;
  return &slots_[slot];
}

// One-number tweens use x whichever property they drive, so MoveY returns the y position in x.
// Write mirrors this.
Vector3 TweenManager::Read(const TweenState& t) {
  if (!t.node) return t.from;
  // Read through the const accessor: reading marks nothing written.
  const RectTransform& r = std::as_const(*t.node).rect();
  switch (t.kind) {
    case TweenKind::MoveX: return {r.anchoredPosition.x, 0, 0};
    case TweenKind::MoveY: return {r.anchoredPosition.y, 0, 0};
    case TweenKind::Move: return {r.anchoredPosition.x, r.anchoredPosition.y, 0};
    case TweenKind::Scale: return r.localScale;
    case TweenKind::Rotate:
    case TweenKind::RotateAround: return r.localEulerAngles;
    case TweenKind::Size: return {r.sizeDelta.x, r.sizeDelta.y, 0};
    default: return t.from;
  }
}

void TweenManager::Write(TweenState& t, Vector3 v) {
  if (t.kind == TweenKind::Value || !t.node) {
    if (t.onUpdate) t.onUpdate(v.x);
    return;
  }
  RectTransform& r = t.node->rect();
  switch (t.kind) {
    case TweenKind::MoveX: r.anchoredPosition.x = v.x; break;
    case TweenKind::MoveY: r.anchoredPosition.y = v.x; break;
    case TweenKind::Move: r.anchoredPosition = {v.x, v.y}; break;
    case TweenKind::Scale: r.localScale = v; break;
    case TweenKind::Rotate:
    case TweenKind::RotateAround: r.localEulerAngles = v; break;
    case TweenKind::Size: r.sizeDelta = {v.x, v.y}; break;
    default: break;
  }
  // The callback comes after the property is written, so it sees the new state of the node. It may
  // also move the pool, so `t` is not used after it.
  if (t.onUpdate) t.onUpdate(v.x);
}

// Walks by index and reads the size anew each time, because callbacks can grow the pool. Each
// tween goes through delay, start, value and end of play in that order.
void TweenManager::Advance() {
  ++pass_;
  advancing_ = true;
  const float scaled = engine_.deltaTime();
  const float unscaled = engine_.unscaledDeltaTime();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    TweenState* t = &slots_[i];
    if (t->id == 0 || t->bornPass == pass_) continue;
    // The owner is checked before anything is written, since the driven node is a plain pointer
    // that is valid only while the owner lives.
    if (!t->owner) {
      Free(i);
      continue;
    }
    double step = t->ignoreTimeScale ? unscaled : scaled;
    if (t->delay > 0) {
      // Time left over from the delay counts towards the tween: with 0.05 s to wait and a 0.08 s
      // frame, it starts with 0.03 s already elapsed.
      t->delay -= step;
      if (t->delay > kEpsilon) continue;
      step = t->delay < 0 ? -t->delay : 0;  // the rest of the frame after the delay ran out
      t->delay = 0;
    }
    // Runs once, after the delay. A RotateAround by 90 degrees that starts at 30 gets 120 as its
    // target.
    if (!t->started) {
      t->started = true;
      if (!t->fromSet) t->from = Read(*t);
      if (t->kind == TweenKind::RotateAround) t->to = t->from + t->to;
    }
    t->elapsed += step;
    // Treating the end as reached also avoids dividing by a zero duration.
    float ratio = t->elapsed >= t->duration - kEpsilon ? 1.0f : static_cast<float>(t->elapsed / t->duration);
    if (t->kind != TweenKind::DelayedCall) {
      // A backward play feeds the falling ratio into the same ease, so it retraces the forward
      // curve.
      float eased = EaseValue(t->ease, t->backwards ? 1 - ratio : ratio);
      uint64_t id = t->id;
      executing_ = i;
      Write(*t, t->from + (t->to - t->from) * eased);
      executing_ = kNoSlot;
      // The callback may have started tweens (moving the pool) or ended this one.
      t = &slots_[i];
      // The tween ended itself inside its callback. Free left the slot out of the free list, so no
      // new tween can have taken it; now the callbacks can be destroyed and the slot released.
      if (pendingFree_) {
        pendingFree_ = false;
        t->onUpdate = nullptr;
        t->onComplete = nullptr;
        free_.push_back(static_cast<uint32_t>(i));
        continue;
      }
      if (t->id != id) continue;
    }
    if (ratio < 1) continue;
    // A negative count is never lowered, so such a tween never reaches 0 and keeps playing.
    if (t->playsLeft > 0) --t->playsLeft;
    if (t->playsLeft != 0) {
      // Overshoot carries into the next play: 1.05 s elapsed of a 1 s play leaves 0.05 s. At most
      // one play ends per frame.
      t->elapsed = std::max(t->elapsed - t->duration, 0.0);
      if (t->loopType == LoopType::PingPong) t->backwards = !t->backwards;
      continue;
    }
    End(i, true);
  }
  advancing_ = false;
}

// Clearing the id first makes the tween invisible to Find and Matches at once, even when the rest
// is postponed. A second call on the same slot does nothing, so running_ drops once per tween.
void TweenManager::Free(std::size_t slot) {
  TweenState& t = slots_[slot];
  if (t.id == 0) return;
  t.id = 0;
  t.owner.reset();
  t.node = nullptr;
  --running_;
  if (slot == executing_) {
    // Its own callback is running: the callbacks are dropped once it has returned.
    pendingFree_ = true;
    return;
  }
  t.onUpdate = nullptr;
  t.onComplete = nullptr;
  free_.push_back(static_cast<uint32_t>(slot));
}

// The action is moved out before Free clears it and runs last, when the slot may already be reused
// by a tween the action starts.
void TweenManager::End(std::size_t slot, bool callOnComplete) {
  std::function<void()> action;
  if (callOnComplete) action = std::move(slots_[slot].onComplete);
  Free(slot);
  if (action) action();
}

// The addresses alone are not enough: a new object could occupy the address of a destroyed owner,
// so the owner must still be alive.
bool TweenManager::Matches(const TweenState& t, const Object& target) const {
  return t.id != 0 && (t.ownerKey == &target || t.ownerNode == &target) && t.owner;
}

// Completion actions run by a cancel may start tweens; those (newer than the call) are kept.
int TweenManager::Cancel(const Object& target, bool callOnComplete) {
  int ended = 0;
  const uint64_t newest = g_serial;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (!Matches(slots_[i], target) || (slots_[i].id >> kSlotBits) > newest) continue;
    End(i, callOnComplete);
    ++ended;
  }
  return ended;
}

void TweenManager::CancelOne(uint64_t id, bool callOnComplete) {
  if (Find(id)) End(static_cast<std::size_t>(id & kSlotMask), callOnComplete);
}

// As in Cancel, the serial taken up front keeps tweens started by completion actions from being
// ended by the same call.
int TweenManager::CancelAll(bool callOnComplete) {
  int ended = 0;
  const uint64_t newest = g_serial;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].id == 0 || (slots_[i].id >> kSlotBits) > newest) continue;
    End(i, callOnComplete);
    ++ended;
  }
  return ended;
}

bool TweenManager::IsTweening(const Object& target) const {
  return std::any_of(slots_.begin(), slots_.end(), [&](const TweenState& t) { return Matches(t, target); });
}

int TweenManager::count() const { return running_; }

}  // namespace engine
