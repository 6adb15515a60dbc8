#pragma once

// Registers the shop's component types with the component registry, so that scenes name them.
// Call once at start, with the other layers' registrations.
void RegisterShopComponents();
