/*
 * Looks the tween up again by id on every call instead of keeping a pointer, because the pool can
 * move and slots are reused. A failed lookup skips the change, and the setters still return the
 * handle so that chains go on.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

TweenState* Lookup(uint64_t id) {
  TweenManager* m = TweenManager::current();
  return m ? m->Find(id) : nullptr;
}

}  // namespace

bool TweenHandle::isRunning() const { return Lookup(id_) != nullptr; }

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto* t = Lookup(id_)) t->ease = ease;
  return *this;
}

// Advance() tests the delay before anything else, so setting one on a tween already under way
// pauses it for that long.
TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (auto* t = Lookup(id_)) t->delay = seconds > 0 ? seconds : 0;
  return *this;
}

TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) {
  if (auto* t = Lookup(id_)) t->ignoreTimeScale = ignore;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int plays, LoopType type) {
  if (auto* t = Lookup(id_)) {
    // Any negative count becomes -1, and 0 becomes a single play.
    t->playsLeft = plays < 0 ? -1 : (plays == 0 ? 1 : plays);
    t->loopType = type;
  }
  return *this;
}

TweenHandle& TweenHandle::SetFrom(float from) { return SetFromVector(from, 0, 0); }

TweenHandle& TweenHandle::SetFromVector(float x, float y, float z) {
  if (auto* t = Lookup(id_)) {
    t->from = {x, y, z};
    t->fromSet = true;
  }
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> action) {
  if (auto* t = Lookup(id_)) t->onComplete = std::move(action);
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void(float)> callback) {
  if (auto* t = Lookup(id_)) t->onUpdate = std::move(callback);
  return *this;
}

void TweenHandle::Cancel(bool callOnComplete) {
  TweenManager* m = TweenManager::current();
  if (m && m->Find(id_)) m->CancelOne(id_, callOnComplete);
}

}  // namespace engine
