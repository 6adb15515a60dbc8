#pragma once
#include <cstdint>

// What the screen manager needs of the mode screen in the Mode slot.
class IUIMode {
 public:
  // The two modes the screen runs.
  enum class Mode : int32_t { Party = 0, Night = 1 };

  virtual ~IUIMode() = default;
  // Prepares the screen for a mode.
  virtual void SetMode(Mode mode) = 0;
};
