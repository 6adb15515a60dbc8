/*
 * Lists the five state colours and the multiplier by name, so that Fields can handle them as data.
 */
#include "engine/ui/ColorBlock.h"

#include "engine/serialization/Fields.h"

namespace engine {

void ColorBlock::Describe(Fields& f) {
  f("normalColor", normalColor)("highlightedColor", highlightedColor)("pressedColor", pressedColor);
  f("selectedColor", selectedColor)("disabledColor", disabledColor)("colorMultiplier", colorMultiplier);
}

}  // namespace engine
