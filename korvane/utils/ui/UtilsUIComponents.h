#pragma once

namespace Korvane::Utils::UI {

// Registers the value wheel, its entry and the fade and text-size helpers with the component
// registry, so that screen assets can place them (call once at start with the other layers').
void RegisterUtilsUIComponents();

}  // namespace Korvane::Utils::UI
