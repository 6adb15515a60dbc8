/*
 * Logs only changes of the request, so repeating the same value leaves no trace.
 */
#include "engine/devices/HeadlessKeepAwake.h"

#include "engine/core/Debug.h"

namespace engine {

void HeadlessKeepAwake::SetKeepAwake(bool keepAwake) {
  if (keepAwake == keepAwake_) return;
  keepAwake_ = keepAwake;
  Debug::Log(keepAwake ? "Screen: kept awake" : "Screen: may sleep");
}

}  // namespace engine
