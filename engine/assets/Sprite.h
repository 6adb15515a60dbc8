#pragma once
#include <string>

#include "engine/core/Vector2.h"

namespace engine {

// A picture asset (SVG or PNG under assets/), referenced by name from scenes and records.
// Renderers load the pixels; the headless host only needs the name and size.
struct Sprite {
  std::string name;  // e.g. "Icons/Battery"
  std::string path;  // file path relative to the assets folder
  Vector2 size{};    // natural size in pixels
};

}  // namespace engine
