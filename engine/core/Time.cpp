/*
 * Forwards each static call to the current engine, and gives fixed answers when there is none: 0
 * for times and counts, 1 for the scale. The five clock getters go through Reading, which tells
 * the engine that its clock was read.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {

// The engine, noting that the clock was read.
Engine* Reading() {
  Engine* e = Engine::current();
  if (e) e->NoteClockRead();
  return e;
}

}  // namespace

float Time::deltaTime() { return Reading() ? Engine::current()->deltaTime() : 0.f; }
float Time::unscaledDeltaTime() { return Reading() ? Engine::current()->unscaledDeltaTime() : 0.f; }
double Time::time() { return Reading() ? Engine::current()->time() : 0.0; }
double Time::unscaledTime() { return Reading() ? Engine::current()->unscaledTime() : 0.0; }
double Time::realtimeSinceStartup() { return Reading() ? Engine::current()->realtimeSinceStartup() : 0.0; }
// The frame number and the time scale are read without NoteClockRead.
int64_t Time::frameCount() { return Engine::current() ? Engine::current()->frameCount() : 0; }
float Time::timeScale() { return Engine::current() ? Engine::current()->timeScale() : 1.f; }
void Time::SetTimeScale(float scale) {
  if (auto* e = Engine::current()) e->SetTimeScale(scale);
}

}  // namespace engine
