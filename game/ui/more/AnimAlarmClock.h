#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Animator.h"

namespace engine {
class Fields;
class Node;
}  // namespace engine

// The alarm screen's clock animation, drawn from the clock's animation driver: while the driver
// is enabled the hands race round and the clock rocks like a ringing alarm clock; while it is
// disabled the clock stands still with its hands at ten past ten.
class AnimAlarmClock : public engine::Component {
  DODA_DESCRIBED_COMPONENT(AnimAlarmClock)

 public:
  // Degrees per second of the minute hand (the hour hand turns a twelfth as fast).
  static constexpr float MINUTE_HAND_SPEED = 240.0f;
  // Degrees and rocks per second of the clock's shake.
  static constexpr float ROCK_ANGLE = 6.0f;
  static constexpr float ROCK_RATE = 5.0f;

  AnimAlarmClock() = default;

  engine::Ref<engine::Animator> driver;
  engine::Ref<engine::Node> hourHand;
  engine::Ref<engine::Node> minuteHand;

  void Describe(engine::Fields& f) override;
  void Update() override;

 private:
  float _time = 0;
  bool _running = false;
};
