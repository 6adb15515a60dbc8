#include "hosts/desktop/TtfFontMetrics.h"

#include <string>

#include <SDL2/SDL_ttf.h>

#include "hosts/desktop/TtfFonts.h"

float TtfFontMetrics::Width(std::string_view utf8, float size, bool bold, bool italic) const {
  if (utf8.empty() || size <= 0) return 0;
  TTF_Font* font = fonts_.Get(kReferencePixels, bold, italic);
  if (!font) return 0.5f * size * static_cast<float>(utf8.size());
  // TTF wants a terminated string; short pieces (words) fit the small-string buffer.
  thread_local std::string buffer;
  buffer.assign(utf8);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, buffer.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w) * size / kReferencePixels;
}

float TtfFontMetrics::LineHeight(float size) const {
  TTF_Font* font = fonts_.Get(kReferencePixels, false, false);
  if (!font) return 1.2f * size;
  return static_cast<float>(TTF_FontLineSkip(font)) * size / kReferencePixels;
}
