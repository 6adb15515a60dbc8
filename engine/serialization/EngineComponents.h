#pragma once

namespace engine {

// Registers the engine's own component and record types (widgets, layout, ...) with the
// registries. Programs call it once at start, before loading scenes; later layers have a
// function of their own beside it (see ComponentRegistry).
void RegisterEngineComponents();

}  // namespace engine
