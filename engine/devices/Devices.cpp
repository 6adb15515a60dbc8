#include "engine/devices/Devices.h"

#include "engine/audio/HeadlessAudioOutput.h"

namespace engine {

namespace {
IBLECentral* g_ble = nullptr;
IAudioOutput* g_audio = nullptr;

// The stand-in lives as long as the program: a backend handed out must not die under its user.
template <class T>
T& Twin() {
  static T* twin = new T();
  return *twin;
}
}  // namespace

IBLECentral* Devices::ble() { return g_ble; }
void Devices::SetBLE(IBLECentral* ble) { g_ble = ble; }
IAudioOutput* Devices::audio() { return g_audio ? g_audio : &Twin<HeadlessAudioOutput>(); }
void Devices::SetAudio(IAudioOutput* audio) { g_audio = audio; }

}  // namespace engine
