#pragma once
#include <chrono>

#include "engine/core/IClock.h"

namespace engine {

// The wall clock of interactive hosts; a long stall counts as at most `maxDelta` seconds.
class RealClock : public IClock {
 public:
  explicit RealClock(double maxDelta = 0.25) : maxDelta_(maxDelta), start_(Now()), last_(start_) {}
  double NextDelta() override {
    auto now = Now();
    double d = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    if (whole_) {
      whole_ = false;
      return d;
    }
    return d > maxDelta_ ? maxDelta_ : d;
  }
  // The next delta counts whole: the host slept on purpose until its next timed work was due,
  // which a capped delta would put off.
  void CountNextWhole() { whole_ = true; }
  double RealNow() override { return std::chrono::duration<double>(Now() - start_).count(); }

 private:
  static std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }
  double maxDelta_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
  bool whole_ = false;
};

}  // namespace engine
