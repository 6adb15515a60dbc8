/*
 * Captures float samples through SDL and forwards them to the processor given to Start. Start
 * opens the device paused, records the start time and then unpauses, after which Callback runs on
 * SDL's thread until Stop closes the device. A nonzero device_ marks an open capture.
 */
#include "hosts/desktop/SdlMicrophone.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"

SdlMicrophone::SdlMicrophone() {
  // The audio subsystem is shut down later only if it was started here.
  if (!SDL_WasInit(SDL_INIT_AUDIO)) ownsAudio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

SdlMicrophone::~SdlMicrophone() {
  Stop();
  if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<std::string> SdlMicrophone::devices() {
  std::vector<std::string> names;
  const int count = SDL_GetNumAudioDevices(1);
  for (int i = 0; i < count; ++i) {
    const char* name = SDL_GetAudioDeviceName(i, 1);
    if (name) names.emplace_back(name);
  }
  if (names.empty() && !warned_) {
    warned_ = true;
    engine::Debug::LogWarning("Microphone: no capture device; recordings will be silent");
  }
  return names;
}

bool SdlMicrophone::Start(const std::string& device, int sampleRate, int channelCount,
                          engine::IAudioSampleProcessor& processor) {
  Stop();
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(channelCount);
  want.samples = 1024;
  want.callback = &SdlMicrophone::Callback;
  want.userdata = this;
  processor_ = &processor;
  // Allowing no changes makes SDL convert to the requested format, so the callback can read
  // floats.
  device_ = SDL_OpenAudioDevice(device.empty() ? nullptr : device.c_str(), 1, &want, &spec_, 0);
  if (device_ == 0) {
    processor_ = nullptr;
    engine::Debug::LogError(fmt::format("Microphone: cannot open '{}': {}", device, SDL_GetError()));
    return false;
  }
  // Set before unpausing, because Callback reads it for its time stamps.
  start_ = SDL_GetTicks64();
  engine::Debug::Log(fmt::format("Microphone: {} at {} Hz, {} channels", device, spec_.freq, spec_.channels));
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlMicrophone::Stop() {
  if (device_ == 0) return;
  // Closing waits for a callback in progress: none comes after this.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  processor_ = nullptr;
}

void SdlMicrophone::Callback(void* self, Uint8* stream, int len) {
  auto* mic = static_cast<SdlMicrophone*>(self);
  if (!mic->processor_) return;
  // Counts floats over all channels: 8192 bytes are 2048 values, or 1024 stereo frames.
  const auto count = static_cast<std::size_t>(len) / sizeof(float);
  // Milliseconds to nanoseconds: 250 ms after the start gives 250000000.
  const auto stamp = static_cast<int64_t>(SDL_GetTicks64() - mic->start_) * 1000000;
  mic->processor_->OnSampleBuffer(reinterpret_cast<const float*>(stream), count, mic->spec_.freq, mic->spec_.channels,
                                  stamp);
}
