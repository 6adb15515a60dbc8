#pragma once
#include "engine/ui/IFontMetrics.h"

namespace engine {

// The headless font: every character (code point) advances `advance` × size, every line is
// `lineHeight` × size tall, whatever the style.
class FixedAdvanceFontMetrics : public IFontMetrics {
 public:
  explicit FixedAdvanceFontMetrics(float advance = 0.5f, float lineHeight = 1.2f)
      : advance_(advance), lineHeight_(lineHeight) {}
  float Width(std::string_view utf8, float size, bool bold, bool italic) const override;
  float LineHeight(float size) const override { return lineHeight_ * size; }

 private:
  float advance_;
  float lineHeight_;
};

}  // namespace engine
