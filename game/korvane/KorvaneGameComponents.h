#pragma once

// Registers the game's platform-side scene components (AnalyticsManager) with the
// ComponentRegistry (call once at start, with the other layers' registrations).
void RegisterKorvaneGameComponents();
