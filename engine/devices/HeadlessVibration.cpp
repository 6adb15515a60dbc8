/*
 * Logs each request and adds one to a running count.
 */
#include "engine/devices/HeadlessVibration.h"

#include "engine/core/Debug.h"

namespace engine {

void HeadlessVibration::Vibrate() {
  Debug::Log("Vibrate");
  ++count_;
}

}  // namespace engine
