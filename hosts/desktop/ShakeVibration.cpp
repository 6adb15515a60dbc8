#include "hosts/desktop/ShakeVibration.h"

#include <cmath>
#include <numbers>

#include "engine/core/Debug.h"

void ShakeVibration::Vibrate() {
  engine::Debug::Log("Vibrate");
  start_ = now_();
}

bool ShakeVibration::shaking() const {
  if (start_ < 0) return false;
  double t = now_() - start_;
  return t >= 0 && t < kDuration;
}

float ShakeVibration::offset() const {
  if (!shaking()) return 0;
  double t = now_() - start_;
  double fade = 1 - t / kDuration;
  // Starts at full amplitude so that even the first frame of the shake shows it.
  return static_cast<float>(kAmplitude * fade * std::cos(2 * std::numbers::pi * kFrequency * t));
}
