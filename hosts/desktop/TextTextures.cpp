/*
 * Renders texts into white SDL textures and caches them by text, pixel size and style. Get
 * searches the cache and calls Render on a miss; Render has the fonts split the text into
 * segments, draws each with its own font and joins several into one picture. EndFrame counts
 * frames and destroys textures left unused, so callers should ask Get again each frame rather than
 * keep the pointer.
 */
#include "hosts/desktop/TextTextures.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "hosts/desktop/TtfFonts.h"

namespace {
constexpr uint64_t kKeepTextFrames = 120;
}

TextTextures::~TextTextures() {
  for (auto& [hash, e] : entries_) {
    if (e.rendered.texture) SDL_DestroyTexture(e.rendered.texture);
  }
}

TextTextures::Rendered TextTextures::Get(std::string_view utf8, int pixels, bool bold, bool italic) {
  if (utf8.empty() || pixels <= 0) return {};
  std::size_t hash = std::hash<std::string_view>()(utf8) ^ (static_cast<std::size_t>(pixels) << 2) ^
                     (bold ? 1u : 0u) ^ (italic ? 2u : 0u);
  // Different texts can share a hash, so the multimap may hold several entries under it and the
  // full fields decide.
  auto [first, last] = entries_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    Entry& e = it->second;
    if (e.pixels == pixels && e.bold == bold && e.italic == italic && e.text == utf8) {
      e.lastUsed = frame_;
      return e.rendered;
    }
  }
  Rendered r = Render(utf8, pixels, bold, italic);
  // An empty result is stored too, so a text that cannot be rendered is not tried again each
  // frame.
  entries_.emplace(hash, Entry{std::string(utf8), pixels, bold, italic, r, frame_});
  return r;
}

TextTextures::Rendered TextTextures::Render(std::string_view utf8, int pixels, bool bold, bool italic) {
  Rendered r;
  std::vector<TtfFonts::Segment> segments = fonts_.Split(utf8, pixels, bold, italic);
  if (segments.empty()) return r;
  std::vector<SDL_Surface*> surfaces;
  for (const TtfFonts::Segment& seg : segments) {
    // SDL_ttf needs a terminated string, which a slice of a string_view is not.
    buffer_.assign(utf8.substr(seg.begin, seg.end - seg.begin));
    surfaces.push_back(TTF_RenderUTF8_Blended(seg.font, buffer_.c_str(), SDL_Color{255, 255, 255, 255}));
  }
  SDL_Surface* drawn = nullptr;
  if (surfaces.size() == 1) {
    drawn = surfaces[0];
  } else {
    // Pieces side by side, their baselines on one line.
    int ascent = 0, below = 0, width = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      if (!surfaces[i]) continue;
      // Ascents 15 and 18 with heights 20 and 24 give ascent 18 and below 6: a picture 24 high,
      // with the first piece 3 pixels down.
      int a = TTF_FontAscent(segments[i].font);
      ascent = std::max(ascent, a);
      below = std::max(below, surfaces[i]->h - a);
      width += surfaces[i]->w;
    }
    if (width > 0) drawn = SDL_CreateRGBSurfaceWithFormat(0, width, ascent + below, 32, SDL_PIXELFORMAT_ARGB8888);
    if (drawn) {
      SDL_FillRect(drawn, nullptr, 0);
      int x = 0;
      for (std::size_t i = 0; i < segments.size(); ++i) {
        if (!surfaces[i]) continue;
        // Copies colour and alpha as they are; blending onto the clear surface would darken the
        // soft edges of the glyphs.
        SDL_SetSurfaceBlendMode(surfaces[i], SDL_BLENDMODE_NONE);
        SDL_Rect to{x, ascent - TTF_FontAscent(segments[i].font), surfaces[i]->w, surfaces[i]->h};
        SDL_BlitSurface(surfaces[i], nullptr, drawn, &to);
        x += surfaces[i]->w;
      }
      r.raise = ascent - TTF_FontAscent(fonts_.Get(pixels, bold, italic));
    }
    // Freed only in this branch: with a single segment, drawn is surfaces[0] itself and is freed
    // below.
    for (SDL_Surface* s : surfaces) {
      if (s) SDL_FreeSurface(s);
    }
  }
  if (drawn) {
    r.texture = SDL_CreateTextureFromSurface(renderer_, drawn);
    r.width = drawn->w;
    r.height = drawn->h;
    SDL_FreeSurface(drawn);
    if (r.texture) SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
  }
  return r;
}

void TextTextures::EndFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepTextFrames) {
      if (it->second.rendered.texture) SDL_DestroyTexture(it->second.rendered.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}
