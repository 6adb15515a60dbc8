#pragma once

namespace engine {

class IAudioOutput;
class IBLECentral;

// The device backends the host plugged in. Game code reaches devices only through here;
// a missing backend reads as nullptr and callers log and carry on.
class Devices {
 public:
  static IBLECentral* ble();
  // Plugs in the BLE radio (nullptr: none). The backend must outlive its use.
  static void SetBLE(IBLECentral* ble);
  // The sound output; until a host plugs in its own, a HeadlessAudioOutput records what the
  // audio sources play (so it is never nullptr).
  static IAudioOutput* audio();
  // Plugs in the sound output (nullptr: the headless one). Audio sources open fresh channels
  // on a newly plugged output.
  static void SetAudio(IAudioOutput* audio);
};

}  // namespace engine
