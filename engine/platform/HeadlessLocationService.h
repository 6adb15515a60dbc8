#pragma once
#include "engine/platform/ILocationService.h"

namespace engine {

// The location service of a phone with no user: on until a script or a test switches it off.
class HeadlessLocationService : public ILocationService {
 public:
  bool isEnabledByUser() const override { return enabled_; }
  // Switches the service on or off.
  void SetEnabled(bool enabled) { enabled_ = enabled; }

 private:
  bool enabled_ = true;
};

}  // namespace engine
