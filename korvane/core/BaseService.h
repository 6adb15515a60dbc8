#pragma once

namespace Korvane::Core {

// Base of the platform services that own no screen. The registry tells every one of them when
// the user's usage status (age) may have changed.
class BaseService {
 public:
  virtual ~BaseService() = default;

  // Re-evaluates the service's status after the user's age may have changed.
  virtual void UpdateUsageStatus() { CheckForAgeLock(); }
  // Decides whether the service is locked for the user's age; no service here is.
  virtual void CheckForAgeLock() { _ageLocked = false; }
  // True while the service is locked for the user's age.
  bool IsAgeLocked() const { return _ageLocked; }

 protected:
  bool _ageLocked = false;
};

}  // namespace Korvane::Core
