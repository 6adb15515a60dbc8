#pragma once
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/devices/IMicrophone.h"

// The desktop's microphone through SDL2's audio capture: the first capture device (or the one
// named), float samples delivered on SDL's audio thread. With no capture device it says so once
// and starts nothing (the recording then has silence).
class SdlMicrophone : public engine::IMicrophone {
 public:
  SdlMicrophone();
  ~SdlMicrophone() override;

  std::vector<std::string> devices() override;
  bool Start(const std::string& device, int sampleRate, int channelCount, engine::IAudioSampleProcessor& processor) override;
  void Stop() override;
  bool isOpen() const override { return device_ != 0; }

 private:
  static void Callback(void* self, Uint8* stream, int len);

  bool ownsAudio_ = false;
  bool warned_ = false;
  SDL_AudioDeviceID device_ = 0;
  engine::IAudioSampleProcessor* processor_ = nullptr;
  SDL_AudioSpec spec_{};
  Uint64 start_ = 0;
};
