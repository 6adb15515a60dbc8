#pragma once
#include <cstdint>

namespace engine {

// The frame loop's time values, as read by components.
class Time {
 public:
  // Scaled seconds of the current frame.
  static float deltaTime();
  // Unscaled seconds of the current frame.
  static float unscaledDeltaTime();
  // Scaled seconds since start, at the beginning of this frame.
  static double time();
  // Unscaled seconds since start.
  static double unscaledTime();
  // Real seconds since start (virtual on the headless host).
  static double realtimeSinceStartup();
  // Frames run so far (the current frame's number).
  static int64_t frameCount();
  static float timeScale();
  static void SetTimeScale(float scale);
};

}  // namespace engine
