#include "engine/devices/Devices.h"

namespace engine {

namespace {
IBLECentral* g_ble = nullptr;
}

IBLECentral* Devices::ble() { return g_ble; }
void Devices::SetBLE(IBLECentral* ble) { g_ble = ble; }

}  // namespace engine
