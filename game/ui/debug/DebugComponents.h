#pragma once

// Registers the toy debug screen's component types with the component registry.
void RegisterDebugComponents();
