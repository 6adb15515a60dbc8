#pragma once
#include <functional>

#include "engine/devices/IVibration.h"

// Vibration on a desktop: a short sideways shake of the phone in the window (and the
// "Vibrate" log line of the headless twin). The host asks offset() every frame.
class ShakeVibration : public engine::IVibration {
 public:
  static constexpr double kDuration = 0.35;
  static constexpr float kAmplitude = 9;  // logical pixels
  static constexpr double kFrequency = 24;

  // now gives the host's real seconds.
  explicit ShakeVibration(std::function<double()> now) : now_(std::move(now)) {}

  void Vibrate() override;
  // The phone's sideways offset in logical pixels now (0 when still).
  float offset() const;
  bool shaking() const;

 private:
  std::function<double()> now_;
  double start_ = -1;
};
