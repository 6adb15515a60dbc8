#pragma once
#include <cstdint>

#include "engine/core/IClock.h"

namespace engine {

// A virtual clock: every frame lasts exactly `step` seconds, so identical runs log identically.
// Real time follows the same virtual steps.
class FixedStepClock : public IClock {
 public:
  explicit FixedStepClock(double step = 1.0 / 60.0) : step_(step) {}
  double NextDelta() override {
    ++frames_;
    return step_;
  }
  double RealNow() override { return static_cast<double>(frames_) * step_; }
  double step() const { return step_; }
  void SetStep(double step) { step_ = step; }

 private:
  double step_;
  int64_t frames_ = 0;
};

}  // namespace engine
