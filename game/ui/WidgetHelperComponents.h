#pragma once

// Registers the list, pool, rotary menu, button and animation helper components with the
// component registry, so that scenes place them. Call once at start, like the other layers'.
void RegisterWidgetHelperComponents();
