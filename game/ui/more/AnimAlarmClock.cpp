/*
 * Poses the clock anew each frame from the driver's enabled state, computing the angles from the
 * seconds since it was enabled.
 */
#include "game/ui/more/AnimAlarmClock.h"

#include <cmath>
#include <numbers>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"

namespace {

// Hands at ten past ten (z turns counter-clockwise, so clockwise angles are negative).
constexpr float kRestHour = -305.0f;
constexpr float kRestMinute = -60.0f;

void TurnTo(const engine::Ref<engine::Node>& hand, float degrees) {
  if (hand) hand->rect().localEulerAngles = {0, 0, degrees};
}

}  // namespace

void AnimAlarmClock::Describe(engine::Fields& f) {
  f("driver", driver)("hourHand", hourHand)("minuteHand", minuteHand);
}

void AnimAlarmClock::Update() {
  const bool running = driver && driver->enabled();
  if (!running) {
    // A _time of 0 lets a clock that has never run take the rest pose once; the -1 set below keeps
    // later idle frames from writing it again.
    if (_running || _time == 0) {
      TurnTo(hourHand, kRestHour);
      TurnTo(minuteHand, kRestMinute);
      node().rect().localEulerAngles = {0, 0, 0};
    }
    _running = false;
    _time = -1;
    return;
  }
  if (!_running) _time = 0;
  _running = true;
  _time += engine::Time::deltaTime();
  // Wrapping at 360 keeps the angles small: the minute hand comes round every 1.5 s, the hour hand
  // every 18 s.
  TurnTo(minuteHand, std::fmod(kRestMinute - MINUTE_HAND_SPEED * _time, 360.0f));
  TurnTo(hourHand, std::fmod(kRestHour - MINUTE_HAND_SPEED / 12 * _time, 360.0f));
  const float rock = ROCK_ANGLE * std::sin(2 * std::numbers::pi_v<float> * ROCK_RATE * _time);
  node().rect().localEulerAngles = {0, 0, rock};
}
