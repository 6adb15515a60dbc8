#pragma once
#include "engine/devices/IVibration.h"

namespace engine {

// The vibration of hosts without a motor: logs "Vibrate" and counts.
class HeadlessVibration : public IVibration {
 public:
  void Vibrate() override;
  int count() const { return count_; }

 private:
  int count_ = 0;
};

}  // namespace engine
