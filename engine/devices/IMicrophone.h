#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Receives the sample buffers of a microphone. Called on the microphone's own thread (the
// audio thread on a desktop), so it must neither block nor touch the scene.
class IAudioSampleProcessor {
 public:
  virtual ~IAudioSampleProcessor() = default;
  // One buffer of interleaved float samples (count = frames x channelCount); timestamp is the
  // device's own, in nanoseconds.
  virtual void OnSampleBuffer(const float* samples, std::size_t count, int sampleRate, int channelCount,
                              int64_t timestamp) = 0;
};

// The phone's audio inputs.
class IMicrophone {
 public:
  virtual ~IMicrophone() = default;
  // The names of the audio input devices, the default first (empty when there is none).
  virtual std::vector<std::string> devices() = 0;
  // Starts a device at the given format, delivering to `processor` until Stop. False (with a
  // log line) when it cannot start.
  virtual bool Start(const std::string& device, int sampleRate, int channelCount, IAudioSampleProcessor& processor) = 0;
  // Stops delivering; once it returns no buffer is delivered any more.
  virtual void Stop() = 0;
  // A device is started (between Start and Stop).
  virtual bool isOpen() const = 0;
};

}  // namespace engine
