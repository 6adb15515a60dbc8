/*
 * Fires the animator's "blink" trigger at Start and then at random intervals, drawing the next
 * time afresh at each blink. With limits of 2 and 5, a blink at time 10 puts the next between 12
 * and 15.
 */
#include "game/ui/AnimCartHead.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/serialization/Fields.h"
#include "engine/ui/Animator.h"

void AnimCartHead::Describe(engine::Fields& f) {
  f("intervalSecondsMinimum", intervalSecondsMinimum)("intervalSecondsMaximum", intervalSecondsMaximum);
}

void AnimCartHead::Start() {
  _animator = node().GetComponent<engine::Animator>();
  Blink();
}

void AnimCartHead::Update() {
  if (engine::Time::time() >= _nextBlinkTime) Blink();
  // Asked after any blink, so the delay runs to the newly drawn time.
  if (engine::Engine* engine = engine::Engine::current()) engine->WakeIn(_nextBlinkTime - engine::Time::time());
}

void AnimCartHead::Blink() {
  _lastBlinkTime = engine::Time::time();
  _nextBlinkTime = _lastBlinkTime + engine::Random::RangeFloat(intervalSecondsMinimum, intervalSecondsMaximum);
  if (_animator) _animator->SetTrigger("blink");
}
