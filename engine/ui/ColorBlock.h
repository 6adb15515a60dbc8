#pragma once
#include "engine/core/Color.h"

namespace engine {

class Fields;

// The tints a selectable lays over its target graphic in each state.
struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  bool operator==(const ColorBlock&) const = default;
  // The fields as data.
  void Describe(Fields& f);
};

}  // namespace engine
