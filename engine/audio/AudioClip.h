#pragma once
#include <string>

namespace engine {

// A sound asset, referenced by name from scenes and records; played on an audio channel.
struct AudioClip {
  std::string name;  // e.g. "Sfx/ButtonClick"
  std::string path;  // file path relative to the assets folder
  float length = 0;  // seconds
};

}  // namespace engine
