#pragma once

namespace engine {

// The phone's location service (Android needs it on to scan for Bluetooth devices).
class ILocationService {
 public:
  virtual ~ILocationService() = default;
  // True when the user has the location service switched on.
  virtual bool isEnabledByUser() const = 0;
};

}  // namespace engine
