#pragma once

// One pointer sample of a held fling item.
struct FlingItemTimeEntry {
  // Pointer height, in screen pixels.
  float y = 0;
  // Seconds of app time.
  float time = 0;
};
