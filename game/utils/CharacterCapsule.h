#pragma once
#include "engine/core/Component.h"

namespace engine {
class Fields;
}

// The upright collision capsule of a character: its node's position is the capsule's centre.
// The engine has no physics; the geometry helpers (MathUtils) read this shape.
class CharacterCapsule : public engine::Component {
  DODA_COMPONENT(CharacterCapsule)
 public:
  float radius = 0.5f;
  float height = 2;

  void Describe(engine::Fields& f) override;
};
