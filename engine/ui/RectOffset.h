#pragma once

namespace engine {

class Fields;

// Padding inside a layout group's rectangle, in pixels.
struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  constexpr float horizontal() const { return left + right; }
  constexpr float vertical() const { return top + bottom; }
  constexpr bool operator==(const RectOffset&) const = default;
  // The fields as data.
  void Describe(Fields& f);
};

}  // namespace engine
