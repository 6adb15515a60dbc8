#pragma once

// Registers the game's platform-side scene components (AnalyticsManager) with the
// ComponentRegistry and gives the debug menu the build stamp (call once at start, with the
// other layers' registrations).
void RegisterKorvaneGameComponents();
