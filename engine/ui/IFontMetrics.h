#pragma once
#include <string_view>

namespace engine {

// How wide text is and how tall a line is, for text layout (preferred sizes, wrapping). The
// headless host uses a fixed-advance model; the desktop host answers from the real font.
class IFontMetrics {
 public:
  virtual ~IFontMetrics() = default;
  // The advance of a piece of UTF-8 text on one line, in pixels.
  virtual float Width(std::string_view utf8, float size, bool bold, bool italic) const = 0;
  // The height of one line at a font size, in pixels.
  virtual float LineHeight(float size) const = 0;
};

}  // namespace engine
