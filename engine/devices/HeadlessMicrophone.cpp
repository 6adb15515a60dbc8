/*
 * Plays the part of a microphone by handing a sine tone to the processor at the pace of the
 * engine's unscaled clock. Start posts Pump to the main thread, and Pump posts itself again after
 * each run until Stop or a new Start changes generation_. Without an engine, Start succeeds but no
 * samples come.
 */
#include "engine/devices/HeadlessMicrophone.h"

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
constexpr double kToneHz = 440;
constexpr float kLevel = 0.25f;
}  // namespace

HeadlessMicrophone::HeadlessMicrophone() : devices_{"Headless Microphone"} {}

HeadlessMicrophone::~HeadlessMicrophone() { Stop(); }

bool HeadlessMicrophone::Start(const std::string& device, int sampleRate, int channelCount,
                               IAudioSampleProcessor& processor) {
  Stop();
  DODA_FAIL_COND_V_MSG(devices_.empty() || sampleRate <= 0 || channelCount <= 0, false,
                       fmt::format("Microphone: cannot start '{}'", device));
  Engine* engine = Engine::current();
  processor_ = &processor;
  sampleRate_ = sampleRate;
  channels_ = channelCount;
  startTime_ = engine ? engine->unscaledTime() : 0;
  delivered_ = 0;
  // A Pump still queued from an earlier Start carries an older number and ends without posting
  // itself again.
  const uint64_t generation = ++generation_;
  if (engine) engine->mainThread().Post([this, generation] { Pump(generation); });
  return true;
}

void HeadlessMicrophone::Stop() {
  processor_ = nullptr;
  ++generation_;
}

void HeadlessMicrophone::Pump(uint64_t generation) {
  Engine* engine = Engine::current();
  if (generation != generation_ || !processor_ || !engine) return;
  // Counted from the start, not from the last run, so rounding does not add up. At 48000 Hz, 0.02
  // s makes 960 due; with 480 delivered, 480 frames follow, stamped 10000000 ns.
  const auto due = static_cast<int64_t>(std::llround((engine->unscaledTime() - startTime_) * sampleRate_));
  if (due > delivered_) {
    const auto frames = static_cast<std::size_t>(due - delivered_);
    buffer_.resize(frames * channels_);
    for (std::size_t i = 0; i < frames; ++i) {
      const double t = static_cast<double>(delivered_ + static_cast<int64_t>(i)) / sampleRate_;
      const float v = kLevel * static_cast<float>(std::sin(2 * std::numbers::pi * kToneHz * t));
      for (int c = 0; c < channels_; ++c) buffer_[i * channels_ + c] = v;
    }
    const auto stamp = static_cast<int64_t>(std::llround(static_cast<double>(delivered_) * 1e9 / sampleRate_));
    // Advanced before the callback, so that a Start made inside it keeps its own count of 0.
    delivered_ = due;
    processor_->OnSampleBuffer(buffer_.data(), buffer_.size(), sampleRate_, channels_, stamp);
  }
  engine->mainThread().Post([this, generation] { Pump(generation); });
}

}  // namespace engine
