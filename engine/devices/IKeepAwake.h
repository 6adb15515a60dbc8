#pragma once

namespace engine {

// Keeps the phone's screen from sleeping while the app runs.
class IKeepAwake {
 public:
  virtual ~IKeepAwake() = default;
  // true: the screen stays on; false: it may sleep as the system decides.
  virtual void SetKeepAwake(bool keepAwake) = 0;
};

}  // namespace engine
