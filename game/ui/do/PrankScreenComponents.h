#pragma once

// Registers the mode, prank-in-progress and prank detail screens (UIMode, UIPrankInProgress,
// UIPrankDetail) with the component registry. Call once at start, with the other layers'
// registrations.
void RegisterPrankScreenComponents();
