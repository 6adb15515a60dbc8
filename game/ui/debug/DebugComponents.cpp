/*
 * Adds UIDebug and UIDebugToyState to the registry; another debug component needs its own Register
 * line.
 */
#include "game/ui/debug/DebugComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "game/ui/debug/UIDebug.h"
#include "game/ui/debug/UIDebugToyState.h"

void RegisterDebugComponents() {
  engine::ComponentRegistry::Register<UIDebug>();
  engine::ComponentRegistry::Register<UIDebugToyState>();
}
