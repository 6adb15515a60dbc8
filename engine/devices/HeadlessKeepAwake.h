#pragma once
#include "engine/devices/IKeepAwake.h"

namespace engine {

// The keep-awake of hosts whose screen never sleeps: logs the request and remembers it.
class HeadlessKeepAwake : public IKeepAwake {
 public:
  void SetKeepAwake(bool keepAwake) override;
  bool keepAwake() const { return keepAwake_; }

 private:
  bool keepAwake_ = false;
};

}  // namespace engine
