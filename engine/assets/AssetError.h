#pragma once
#include <string>

namespace engine {

// One fault of an asset file: the file, the place in it (a JSON pointer; empty for the whole
// file) and what was expected.
struct AssetError {
  std::string file;
  std::string pointer;
  std::string message;

  // "scenes/main.json: /nodes/3/components/1/buttonBack: expected a node path, found 42"
  std::string ToString() const {
    std::string out = file;
    if (!pointer.empty()) out += ": " + pointer;
    return out + ": " + message;
  }
  bool operator==(const AssetError&) const = default;
};

}  // namespace engine
