#pragma once

// Registers the component and record types of the game state (localisation, sound, settings,
// prank, alarm and sound board data) with the engine's registries. Call once at start, like
// engine::RegisterEngineComponents.
void RegisterGameStateTypes();
