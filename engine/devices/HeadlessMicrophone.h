#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/devices/IMicrophone.h"

namespace engine {

// The microphone of hosts without one: a 440 Hz tone at a quarter of full scale, delivered
// once per frame on the main thread with exactly as many samples as the frame's virtual time
// holds, so that S seconds of frames give S seconds of sound. With `devices` empty it has no
// input device at all.
class HeadlessMicrophone : public IMicrophone {
 public:
  HeadlessMicrophone();
  ~HeadlessMicrophone() override;

  std::vector<std::string> devices() override { return devices_; }
  bool Start(const std::string& device, int sampleRate, int channelCount, IAudioSampleProcessor& processor) override;
  void Stop() override;

  // Sets the device list (empty: no microphone).
  void SetDevices(std::vector<std::string> devices) { devices_ = std::move(devices); }
  bool running() const { return processor_ != nullptr; }
  bool isOpen() const override { return running(); }

 private:
  void Pump(uint64_t generation);

  std::vector<std::string> devices_;
  IAudioSampleProcessor* processor_ = nullptr;
  int sampleRate_ = 0;
  int channels_ = 0;
  double startTime_ = 0;
  int64_t delivered_ = 0;
  uint64_t generation_ = 0;
  std::vector<float> buffer_;
};

}  // namespace engine
