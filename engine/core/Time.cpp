/*
 * Forwards each call to the engine that is current at that moment and caches nothing; with no
 * engine, the clocks and the frame count read 0.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

float Time::deltaTime() { return Engine::current() ? Engine::current()->deltaTime() : 0.f; }
float Time::unscaledDeltaTime() { return Engine::current() ? Engine::current()->unscaledDeltaTime() : 0.f; }
double Time::time() { return Engine::current() ? Engine::current()->time() : 0.0; }
double Time::unscaledTime() { return Engine::current() ? Engine::current()->unscaledTime() : 0.0; }
double Time::realtimeSinceStartup() { return Engine::current() ? Engine::current()->realtimeSinceStartup() : 0.0; }
int64_t Time::frameCount() { return Engine::current() ? Engine::current()->frameCount() : 0; }
// Without an engine the scale reads 1, normal speed, unlike the zeros above.
float Time::timeScale() { return Engine::current() ? Engine::current()->timeScale() : 1.f; }
void Time::SetTimeScale(float scale) {
  // With no engine the new scale is dropped, not kept for a later one.
  if (auto* e = Engine::current()) e->SetTimeScale(scale);
}

}  // namespace engine
