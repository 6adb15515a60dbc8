#pragma once

namespace engine {

// The machine's processor usage, all processors together.
class ICpuUsageCounter {
 public:
  virtual ~ICpuUsageCounter() = default;
  // Percent (0 to 100) of processor time spent busy since the previous sample; the first sample
  // has nothing to compare with and reads 0.
  virtual float NextValue() = 0;
};

}  // namespace engine
