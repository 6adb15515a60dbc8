#pragma once
#include "engine/ui/IFontMetrics.h"

class TtfFonts;

// Text layout's metrics from the real font: widths measured at a reference size and scaled to
// the size asked for (hinting is off, so widths scale), the line height from the face's line
// skip. The renderer draws with the same faces.
class TtfFontMetrics : public engine::IFontMetrics {
 public:
  static constexpr int kReferencePixels = 64;

  explicit TtfFontMetrics(TtfFonts& fonts) : fonts_(fonts) {}
  float Width(std::string_view utf8, float size, bool bold, bool italic) const override;
  float LineHeight(float size) const override;

 private:
  TtfFonts& fonts_;
};
