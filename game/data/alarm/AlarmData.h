#pragma once
#include <cstdint>

// The app's picture of the toy's alarm clock.
class AlarmData {
 public:
  // Minutes until the alarm goes off, as last set by the app (offset included) or reported by
  // the toy.
  int32_t time = 0;
  // The alarm is on.
  bool active = false;
};
