#pragma once

// What the screen manager needs of the status bar set in its uIBottomBar field.
class IUIBottomBar {
 public:
  virtual ~IUIBottomBar() = default;
  // One-time set-up at the screen manager's start (its show and hide listeners).
  virtual void Init() = 0;
};
