#pragma once

// Registers the Make Me Say screen's component types (the screen, its sound-board buttons, the
// camera preview, the recorder and the share) with the component registry. Call once at start,
// with the other layers' registrations.
void RegisterMakeMeSayComponents();
