#pragma once

// Registers the More screen's component types (the More menu, Do Not Press, the fling game and
// its items, the alarm and its clock, the toy-clip button) with the component registry. Call once at start, with the others.
void RegisterMoreComponents();
