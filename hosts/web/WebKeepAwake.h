#pragma once
#include "engine/devices/IKeepAwake.h"

// Keeps the screen on with the browser's Screen Wake Lock (taken again when the page comes
// back into view, as browsers release it when it is hidden); where a browser has none, it
// says so in the log.
class WebKeepAwake : public engine::IKeepAwake {
 public:
  void SetKeepAwake(bool keepAwake) override;
};
