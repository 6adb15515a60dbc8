#pragma once

// What the screen manager needs of the pairing screen in the BLESettings slot.
class IUIBLESettings {
 public:
  virtual ~IUIBLESettings() = default;
  // A connected toy was lost: the screen switches to its disconnected state and shows itself.
  virtual void ToyDisconnected() = 0;
};
