#include "engine/ui/ParticleSystem.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/serialization/Fields.h"

namespace engine {

void ParticleSystem::Awake() {
  if (playOnAwake) {
    playing_ = true;
    paused_ = false;
  }
}

void ParticleSystem::Play() {
  if (isStopped()) time_ = 0;
  playing_ = true;
  paused_ = false;
  Record("Play");
}

void ParticleSystem::Pause() {
  if (playing_) {
    playing_ = false;
    paused_ = true;
  }
  Record("Pause");
}

void ParticleSystem::Stop() {
  playing_ = paused_ = false;
  time_ = 0;
  Record("Stop");
}

void ParticleSystem::Simulate(float t, bool restart) {
  if (restart) time_ = 0;
  playing_ = false;
  // Set before advancing, because reaching the end without looping clears both flags and leaves
  // the effect stopped.
  paused_ = true;
  Advance(t);
  Record(fmt::format("Simulate {}", t));
}

void ParticleSystem::Record(std::string line) {
  // The log keeps the latest calls only.
  constexpr std::size_t kLimit = 1000;
  // Drops the oldest 500 entries at once, so the costly shift does not happen on each call.
  if (history_.size() >= kLimit) history_.erase(history_.begin(), history_.begin() + kLimit / 2);
  history_.push_back(std::move(line));
}

void ParticleSystem::Advance(float dt) {
  if (dt <= 0) return;
  time_ += dt;
  if (duration <= 0) {
    time_ = 0;
    return;
  }
  if (time_ < duration) return;
  if (loop) {
    // Keeps the overshoot: with duration 5, time 10.5 becomes 0.5.
    time_ = std::fmod(time_, duration);
  } else {
    time_ = duration;
    playing_ = paused_ = false;
  }
}

void ParticleSystem::Update() {
  if (!playing_) return;
  Advance(Time::deltaTime());
  // It draws nothing: the one moment that needs a frame is the end of an effect that does not
  // loop (a host at rest sleeps until then; the frame after a sleep counts the sleep whole).
  if (Engine* engine = Engine::current()) {
    engine->WakeIn(playing_ && !loop && duration > 0 ? duration - time_ : std::numeric_limits<double>::infinity());
  }
}

void ParticleSystem::Describe(Fields& f) { f("duration", duration)("loop", loop)("playOnAwake", playOnAwake); }

}  // namespace engine
