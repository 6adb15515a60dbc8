#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Fields;
}  // namespace engine

// Hands its `offset` and `speed` to the animation driver on its node every frame.
class AnimJiggler : public engine::Component {
  DODA_COMPONENT(AnimJiggler)
 public:
  float offset = 0;
  float speed = 1;

  void Describe(engine::Fields& f) override;
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::Animator> _animator;
};
