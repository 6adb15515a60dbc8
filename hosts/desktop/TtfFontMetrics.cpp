/*
 * Measures text once at a fixed 64-pixel reference size through the shared font cache and scales
 * the result linearly, so one set of opened faces serves every size asked for.
 */
#include "hosts/desktop/TtfFontMetrics.h"

#include <string>

#include <SDL2/SDL_ttf.h>

#include "hosts/desktop/TtfFonts.h"

float TtfFontMetrics::Width(std::string_view utf8, float size, bool bold, bool italic) const {
  if (utf8.empty() || size <= 0) return 0;
  const std::vector<TtfFonts::Segment>& segments = fonts_.Split(utf8, kReferencePixels, bold, italic);
  // The text is not empty here, so no segments means the primary face could not be opened. Each
  // UTF-8 byte then counts as half the size: 4 bytes at size 20 give 40.
  if (segments.empty()) return 0.5f * size * static_cast<float>(utf8.size());
  // TTF wants a terminated string; short pieces (words) fit the small-string buffer.
  thread_local std::string buffer;
  int total = 0;
  for (const TtfFonts::Segment& s : segments) {
    buffer.assign(utf8.substr(s.begin, s.end - s.begin));
    int w = 0, h = 0;
    if (TTF_SizeUTF8(s.font, buffer.c_str(), &w, &h) == 0) total += w;
  }
  return static_cast<float>(total) * size / kReferencePixels;
}

float TtfFontMetrics::LineHeight(float size) const {
  TTF_Font* font = fonts_.Get(kReferencePixels, false, false);
  if (!font) return 1.2f * size;
  return static_cast<float>(TTF_FontLineSkip(font)) * size / kReferencePixels;
}
