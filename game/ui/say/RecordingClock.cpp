/*
 * Turns the engine's seconds into nanoseconds since Start and publishes them through an atomic.
 */
#include "game/ui/say/RecordingClock.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace {
double EngineTime() {
  engine::Engine* engine = engine::Engine::current();
  return engine ? engine->unscaledTime() : 0.0;
}
}  // namespace

void RecordingClock::Start() {
  _start = EngineTime();
  _now.store(0, std::memory_order_release);
}

void RecordingClock::Tick() {
  // Half a second after Start this stores 500000000.
  _now.store(static_cast<int64_t>(std::llround((EngineTime() - _start) * 1e9)), std::memory_order_release);
}
