#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Vector2.h"

namespace engine {

// Reads a picture's natural size from its header without decoding it.
class ImageHeader {
 public:
  // The size of a PNG (its IHDR) or an SVG (the root element's width and height, else its
  // viewBox); false with the reason otherwise.
  static bool ReadSize(const std::filesystem::path& path, Vector2& size, std::string& why);
  static bool PngSize(std::string_view bytes, Vector2& size, std::string& why);
  static bool SvgSize(std::string_view text, Vector2& size, std::string& why);
};

}  // namespace engine
