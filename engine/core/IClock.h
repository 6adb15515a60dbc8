#pragma once

namespace engine {

// The frame loop's clock: how much time each frame advances.
class IClock {
 public:
  virtual ~IClock() = default;
  // Seconds since the previous frame (called once per frame).
  virtual double NextDelta() = 0;
  // Real seconds since the clock started.
  virtual double RealNow() = 0;
};

}  // namespace engine
