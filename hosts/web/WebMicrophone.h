#pragma once
#include <string>
#include <vector>

#include "engine/devices/IMicrophone.h"

// The browser's microphone (getUserMedia), opened from Start to Stop. Its sound goes straight
// from the stream into the recording (the browser's MediaRecorder), so the processor is given
// no sample buffers.
class WebMicrophone : public engine::IMicrophone {
 public:
  ~WebMicrophone() override;
  std::vector<std::string> devices() override;
  bool Start(const std::string& device, int sampleRate, int channelCount, engine::IAudioSampleProcessor& processor) override;
  void Stop() override;
  bool isOpen() const override { return open_; }

 private:
  bool open_ = false;
};
