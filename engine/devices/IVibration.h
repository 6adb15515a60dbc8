#pragma once

namespace engine {

// The phone's vibration motor.
class IVibration {
 public:
  virtual ~IVibration() = default;
  // One short vibration.
  virtual void Vibrate() = 0;
};

}  // namespace engine
