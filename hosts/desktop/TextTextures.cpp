#include "hosts/desktop/TextTextures.h"

#include <functional>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "hosts/desktop/TtfFonts.h"

namespace {
constexpr uint64_t kKeepFrames = 120;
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
  auto [first, last] = entries_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    Entry& e = it->second;
    if (e.pixels == pixels && e.bold == bold && e.italic == italic && e.text == utf8) {
      e.lastUsed = frame_;
      return e.rendered;
    }
  }
  Rendered r;
  if (TTF_Font* font = fonts_.Get(pixels, bold, italic)) {
    buffer_.assign(utf8);
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, buffer_.c_str(), SDL_Color{255, 255, 255, 255})) {
      r.texture = SDL_CreateTextureFromSurface(renderer_, s);
      r.width = s->w;
      r.height = s->h;
      SDL_FreeSurface(s);
      if (r.texture) SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
    }
  }
  entries_.emplace(hash, Entry{std::string(utf8), pixels, bold, italic, r, frame_});
  return r;
}

void TextTextures::EndFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.rendered.texture) SDL_DestroyTexture(it->second.rendered.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}
