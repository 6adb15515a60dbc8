#pragma once
#include "engine/devices/ICpuUsageCounter.h"

namespace engine {

// The processor counter of hosts and tests: reads whatever was set (0 until then) and counts
// how often it was sampled.
class HeadlessCpuUsageCounter : public ICpuUsageCounter {
 public:
  float NextValue() override {
    ++samples_;
    return value_;
  }
  void SetValue(float percent) { value_ = percent; }
  int samples() const { return samples_; }

 private:
  float value_ = 0;
  int samples_ = 0;
};

}  // namespace engine
