#pragma once
#include <string_view>

namespace Korvane::Core::DebugMenu {

// The developers' debug menu: a screen with the build stamp, the processor usage and a
// frame-time display.
class IDebugMenuService {
 public:
  virtual ~IDebugMenuService() = default;
  // Makes the screen when it is not there yet, then opens it.
  virtual void ShowUI() = 0;
  virtual void HideUI() = 0;
  // Makes the screen from the named prefab (the default when empty); it then watches for its
  // opening gesture with its panel hidden.
  virtual void Init(std::string_view uiResourceName = {}) = 0;
  // Destroys the screen and forgets it.
  virtual void Dismiss() = 0;
};

}  // namespace Korvane::Core::DebugMenu
