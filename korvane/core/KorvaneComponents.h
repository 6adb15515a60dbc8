#pragma once

namespace Korvane::Core {

// Registers the platform layer's scene components with the ComponentRegistry (call once at
// start, with the other layers' registrations).
void RegisterKorvaneComponents();

}  // namespace Korvane::Core
