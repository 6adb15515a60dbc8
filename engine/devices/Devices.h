#pragma once

namespace engine {

class IBLECentral;

// The device backends the host plugged in. Game code reaches devices only through here;
// a missing backend reads as nullptr and callers log and carry on.
class Devices {
 public:
  static IBLECentral* ble();
  // Plugs in the BLE radio (nullptr: none). The backend must outlive its use.
  static void SetBLE(IBLECentral* ble);
};

}  // namespace engine
