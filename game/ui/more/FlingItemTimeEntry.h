#pragma once

// One pointer sample of a held fling item.
struct FlingItemTimeEntry {
  // Pointer height, in canvas units (screen pixels on a phone of the canvas's width).
  float y = 0;
  // Seconds of app time.
  float time = 0;
};
