#pragma once

namespace engine {

// Registers every widget, layout and stand-in component of engine/ui with the component
// registry, so that scene and prefab files can name them. Part of RegisterEngineComponents.
void RegisterUiComponents();

}  // namespace engine
