/*
 * Measures text by asking the page for a width at one reference size when the cache has none, then
 * scales it to the size asked for. The constructor reads the face's box through DodaWeb, so that
 * object must exist before an instance is made.
 */
#include "hosts/web/CanvasFontMetrics.h"

#include <emscripten.h>

EM_JS(float, doda_web_text_width, (const char* text, int length, float pixels, int bold, int italic), {
  return DodaWeb.measure(UTF8ToString(text, length), pixels, bold, italic);
});
EM_JS(float, doda_web_font_box, (int ascent, float pixels), { return DodaWeb.fontBox(ascent, pixels); });

CanvasFontMetrics::CanvasFontMetrics()
    : lineHeight_(doda_web_font_box(0, kReferencePixels)), ascent_(doda_web_font_box(1, kReferencePixels)) {}

float CanvasFontMetrics::Width(std::string_view utf8, float size, bool bold, bool italic) const {
  if (utf8.empty()) return 0;
  auto key = std::make_tuple(std::string(utf8), bold, italic);
  auto it = widths_.find(key);
  if (it == widths_.end()) {
    // The cache holds the texts of the screens shown; it is dropped when it grows past them.
    if (widths_.size() > 20000) widths_.clear();
    float w = doda_web_text_width(utf8.data(), static_cast<int>(utf8.size()), kReferencePixels, bold, italic);
    // Emplacing after the clear above keeps this iterator valid for the scaling below: a width of
    // 640 stored at 64 pixels gives 160 at size 16.
    it = widths_.emplace(std::move(key), w).first;
  }
  return it->second * size / kReferencePixels;
}

float CanvasFontMetrics::LineHeight(float size) const { return lineHeight_ * size / kReferencePixels; }

float CanvasFontMetrics::Ascent(float size) const { return ascent_ * size / kReferencePixels; }
