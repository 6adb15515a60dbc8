#pragma once
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Vector2.h"

namespace engine {
class Engine;
}

// A screen with one of every widget the desktop renderer draws, built from code on a canvas of
// 1080 × 1920 ("Canvas/..."), and the colours a person sees at known places of it. The app's
// own screens get the same treatment once they exist: a scene loaded from assets and a table
// of (control path, offset, colour).
class WidgetScene {
 public:
  struct Probe {
    std::string path;       // node under the canvas
    engine::Vector2 offset;  // from the node's centre, in canvas pixels (y up)
    SDL_Color colour;
    std::string what;
  };

  static constexpr SDL_Color kBackground{26, 26, 77, 255};

  // Builds the screen in the engine's active scene (Dropdown expanded, InputField holding text).
  static void Build(engine::Engine& engine);
  // Where each widget must show which colour.
  static std::vector<Probe> Probes();
};
