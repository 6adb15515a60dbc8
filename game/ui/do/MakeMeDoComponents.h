#pragma once

// Registers the Make Me Do screen's component types (and the widget helpers it is made of) with
// the component registry, so that scenes name them. Call once at start, with the other layers'
// registrations.
void RegisterMakeMeDoComponents();
