#pragma once
#include <atomic>
#include <cstdint>

// The time base of one recording: nanoseconds since it started, on the engine's unscaled clock
// (the real clock on a phone or desktop, the virtual one headless). The main thread moves it on
// each frame; the microphone's thread only reads it, without a lock.
class RecordingClock {
 public:
  // Starts counting from the engine's time now.
  void Start();
  // Moves the clock to the engine's time now (main thread).
  void Tick();
  // Nanoseconds since Start as of the last Tick (any thread).
  int64_t timestamp() const { return _now.load(std::memory_order_acquire); }

 private:
  double _start = 0;
  std::atomic<int64_t> _now{0};
};
