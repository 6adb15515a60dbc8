#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Fields;
}  // namespace engine

// Makes the animation driver on its node blink ("blink" trigger) at random intervals.
class AnimCartHead : public engine::Component {
  DODA_COMPONENT(AnimCartHead)
 public:
  float intervalSecondsMinimum = 1;
  float intervalSecondsMaximum = 3;

  // When the next blink is due (seconds of game time).
  double nextBlinkTime() const { return _nextBlinkTime; }
  double lastBlinkTime() const { return _lastBlinkTime; }

  void Describe(engine::Fields& f) override;
  void Start() override;
  void Update() override;

 private:
  void Blink();

  engine::Ref<engine::Animator> _animator;
  double _lastBlinkTime = 0;
  double _nextBlinkTime = 0;
};
