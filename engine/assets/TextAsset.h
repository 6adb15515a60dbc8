#pragma once
#include <string>

namespace engine {

// A text resource (texts/NAME.html or texts/NAME.txt under assets/): its whole content.
struct TextAsset {
  std::string name;  // e.g. "English"
  std::string text;
};

}  // namespace engine
