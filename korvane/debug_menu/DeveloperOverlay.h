#pragma once

namespace Korvane::Core::DebugMenu {

// The developer switch for marks that screens keep up to date for tests and developers (the
// pairing screen's state name and debug swatch) but show only when it is on. Off by default;
// the desktop's --debug-overlay and the debug menu's overlay switch turn it on.
class DeveloperOverlay {
 public:
  static bool shown() { return shown_; }
  static void SetShown(bool shown) { shown_ = shown; }

 private:
  static inline bool shown_ = false;
};

}  // namespace Korvane::Core::DebugMenu
