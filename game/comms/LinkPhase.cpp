/*
 * Turns a link phase into its enumerator's name by a plain switch, without shared state, so a new
 * phase needs its own case here to get a name.
 */
#include "game/comms/LinkPhase.h"

std::string ToString(LinkPhase phase) {
  switch (phase) {
    case LinkPhase::Off: return "Off";
    case LinkPhase::Initialising: return "Initialising";
    case LinkPhase::Ready: return "Ready";
    case LinkPhase::Scanning: return "Scanning";
    case LinkPhase::Connecting: return "Connecting";
    case LinkPhase::Subscribing: return "Subscribing";
    case LinkPhase::AwaitingAuth: return "AwaitingAuth";
    case LinkPhase::Authenticated: return "Authenticated";
    case LinkPhase::Closing: return "Closing";
    case LinkPhase::Abandoned: return "Abandoned";
  }
  // Reached only by a value without a case, such as one cast from an integer: 42 gives "42".
  return std::to_string(static_cast<int>(phase));
}
