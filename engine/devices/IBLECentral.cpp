/*
 * Maps each radio error to its enumerator's name as static text, which callers may keep without
 * copying.
 */
#include "engine/devices/IBLECentral.h"

namespace engine {

std::string_view ToString(IBLECentral::Error error) {
  using E = IBLECentral::Error;
  switch (error) {
    case E::None: return "None";
    case E::AdapterOff: return "AdapterOff";
    case E::AdapterMissing: return "AdapterMissing";
    case E::ServiceUnavailable: return "ServiceUnavailable";
    case E::BusLost: return "BusLost";
    case E::Timeout: return "Timeout";
    case E::NotConnected: return "NotConnected";
    case E::OperationFailed: return "OperationFailed";
    case E::Refused: return "Refused";
  }
  // Reached only by a value outside the enumerators, such as one cast from a number.
  return "Unknown";
}

}  // namespace engine
