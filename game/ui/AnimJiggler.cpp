/*
 * Looks up the animator once in Start, then copies both fields into it on each Update, doing
 * nothing when none was found.
 */
#include "game/ui/AnimJiggler.h"

#include "engine/core/Node.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/serialization/Fields.h"
#include "engine/ui/Animator.h"

void AnimJiggler::Describe(engine::Fields& f) { f("offset", offset)("speed", speed); }

void AnimJiggler::Start() { _animator = node().GetComponent<engine::Animator>(); }

void AnimJiggler::Update() {
  if (!_animator) return;
  _animator->SetFloat("offset", offset);
  _animator->SetFloat("speed", speed);
}
