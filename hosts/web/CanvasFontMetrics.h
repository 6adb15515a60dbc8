#pragma once
#include <map>
#include <string>
#include <tuple>

#include "engine/ui/IFontMetrics.h"

// Text layout's metrics from the page's font (DejaVu Sans, the desktop's font, shipped with
// the page): widths measured by the canvas at a reference size and scaled to the size asked
// for, the line height and ascent from the face's box. Widths are cached per piece of text.
class CanvasFontMetrics : public engine::IFontMetrics {
 public:
  static constexpr float kReferencePixels = 64;

  CanvasFontMetrics();
  float Width(std::string_view utf8, float size, bool bold, bool italic) const override;
  float LineHeight(float size) const override;
  // Baseline below the top of a line at a font size.
  float Ascent(float size) const;

 private:
  float lineHeight_ = 0;
  float ascent_ = 0;
  mutable std::map<std::tuple<std::string, bool, bool>, float, std::less<>> widths_;
};
