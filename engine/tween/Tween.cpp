/*
 * Forwards static calls to whichever manager is current at that moment, keeping no state here.
 * Calls that start a tween go through Manager(), which logs an error when there is none; they then
 * return an empty handle. Stopping and asking use TweenManager::current() directly and stay quiet,
 * since without a manager there is nothing to end or find.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Debug.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

// Returns nullptr after logging, so each caller still has to test the result before using it.
TweenManager* Manager() {
  TweenManager* m = TweenManager::current();
  if (!m) Debug::LogError("A tween was started with no tween manager installed");
  return m;
}

}  // namespace

// The empty handle has id 0, which Find() rejects, so a chain such as MoveX(...).SetEase(...)
// needs no test in game code.
TweenHandle Tween::MoveX(Node& node, float to, float duration) {
  auto* m = Manager();
  return m ? m->MoveX(node, to, duration) : TweenHandle();
}
TweenHandle Tween::MoveY(Node& node, float to, float duration) {
  auto* m = Manager();
  return m ? m->MoveY(node, to, duration) : TweenHandle();
}
TweenHandle Tween::Move(Node& node, Vector2 to, float duration) {
  auto* m = Manager();
  return m ? m->Move(node, to, duration) : TweenHandle();
}
TweenHandle Tween::Scale(Node& node, Vector3 to, float duration) {
  auto* m = Manager();
  return m ? m->Scale(node, to, duration) : TweenHandle();
}
TweenHandle Tween::Rotate(Node& node, Vector3 to, float duration) {
  auto* m = Manager();
  return m ? m->Rotate(node, to, duration) : TweenHandle();
}
TweenHandle Tween::RotateZ(Node& node, float to, float duration) {
  auto* m = Manager();
  return m ? m->RotateZ(node, to, duration) : TweenHandle();
}
TweenHandle Tween::RotateAround(Node& node, Vector3 axis, float degrees, float duration) {
  auto* m = Manager();
  return m ? m->RotateAround(node, axis, degrees, duration) : TweenHandle();
}
TweenHandle Tween::Size(Node& node, Vector2 to, float duration) {
  auto* m = Manager();
  return m ? m->Size(node, to, duration) : TweenHandle();
}
TweenHandle Tween::Value(Object& owner, float from, float to, float duration, std::function<void(float)> onUpdate) {
  auto* m = Manager();
  return m ? m->Value(owner, from, to, duration, std::move(onUpdate)) : TweenHandle();
}
TweenHandle Tween::DelayedCall(Object& owner, float delay, std::function<void()> action) {
  auto* m = Manager();
  return m ? m->DelayedCall(owner, delay, std::move(action)) : TweenHandle();
}
// The result is 0 both when no manager exists and when no tween matched.
int Tween::Cancel(const Object& target, bool callOnComplete) {
  auto* m = TweenManager::current();
  return m ? m->Cancel(target, callOnComplete) : 0;
}
int Tween::CancelAll(bool callOnComplete) {
  auto* m = TweenManager::current();
  return m ? m->CancelAll(callOnComplete) : 0;
}
bool Tween::IsTweening(const Object& target) {
  auto* m = TweenManager::current();
  return m && m->IsTweening(target);
}

}  // namespace engine
