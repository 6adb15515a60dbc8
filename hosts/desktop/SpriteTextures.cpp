/*
 * Keeps textures in a map keyed by path, plus the raster size for an SVG, and loads one when Get
 * first misses. Get stamps entries with the current frame; EndFrame advances that counter and
 * evicts by the stamps, first to meet the byte budget, then by age. A pointer from Get is
 * therefore good only until an eviction, and should be asked for again each frame.
 */
#include "hosts/desktop/SpriteTextures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <fmt/format.h>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Debug.h"

namespace {

constexpr int kSvgStep = 32;
constexpr int kMaxSide = 4096;
// Frames a texture may go unused before it is dropped (when there are many).
constexpr uint64_t kKeepSpriteFrames = 600;
constexpr std::size_t kKeepAlways = 128;

// Rounds up to the next step, so small changes of scale reuse one raster: 33 pixels give 64, 32
// stay 32, and anything under 1 gives 32.
int Bucket(float pixels) {
  int p = static_cast<int>(std::ceil(std::max(1.0f, pixels) / kSvgStep)) * kSvgStep;
  return std::min(p, kMaxSide);
}

bool IsSvg(const std::string& path) {
  return path.size() > 4 && SDL_strcasecmp(path.c_str() + path.size() - 4, ".svg") == 0;
}

}  // namespace

// SDL frees a renderer's textures along with it, so this object must be destroyed before the
// renderer.
SpriteTextures::~SpriteTextures() {
  for (auto& [key, e] : textures_) {
    if (e.texture) SDL_DestroyTexture(e.texture);
  }
}

SDL_Texture* SpriteTextures::Get(const engine::Sprite& sprite, float pixelWidth, float pixelHeight) {
  bool svg = IsSvg(sprite.path);
  int w = 0, h = 0;
  if (svg) {
    // One step for both sides keeps the aspect of the picture.
    float aspect = sprite.size.x > 0 && sprite.size.y > 0 ? sprite.size.x / sprite.size.y : 1;
    // Only the long side is rounded and the other follows from the aspect: a 2:1 picture drawn at
    // 100 x 50 is rasterised at 128 x 64.
    float longSide = std::max(pixelWidth, pixelHeight);
    if (aspect >= 1) {
      w = Bucket(longSide);
      h = std::max(1, static_cast<int>(std::lround(w / aspect)));
    } else {
      h = Bucket(longSide);
      w = std::max(1, static_cast<int>(std::lround(h * aspect)));
    }
  }
  // key_ is a member so that its buffer is reused from one lookup to the next.
  key_.assign(sprite.path);
  if (svg) fmt::format_to(std::back_inserter(key_), "@{}x{}", w, h);
  auto it = textures_.find(key_);
  if (it == textures_.end()) {
    // A failed load is stored too, as a null texture of 0 bytes, so the file is not read and
    // logged again on every draw while the entry stays.
    Entry e{Load(engine::Resources::root() / sprite.path, svg, w, h), frame_};
    int tw = 0, th = 0;
    if (e.texture && SDL_QueryTexture(e.texture, nullptr, nullptr, &tw, &th) == 0) {
      e.bytes = static_cast<std::size_t>(tw) * static_cast<std::size_t>(th) * 4;
    }
    bytes_ += e.bytes;
    it = textures_.emplace(key_, e).first;
  }
  it->second.lastUsed = frame_;
  lastDraw_ = frame_;
  return it->second.texture;
}

SDL_Texture* SpriteTextures::Load(const std::filesystem::path& file, bool svg, int width, int height) {
  SDL_Surface* surface = nullptr;
  if (svg) {
    if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
      surface = IMG_LoadSizedSVG_RW(rw, width, height);
      // IMG_LoadSizedSVG_RW leaves the stream open, so it is closed here whether or not the
      // picture loaded.
      SDL_RWclose(rw);
    }
  } else {
    surface = IMG_Load(file.c_str());
  }
  if (!surface) {
    engine::Debug::LogError(fmt::format("Desktop: cannot load the sprite {} ({})", file.string(), IMG_GetError()));
    return nullptr;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!texture) {
    engine::Debug::LogError(fmt::format("Desktop: cannot make a texture of {} ({})", file.string(), SDL_GetError()));
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

void SpriteTextures::EndFrame() {
  ++frame_;
  if (bytes_ > kBudgetBytes) FitBudget();
  if (textures_.size() <= kKeepAlways) return;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsed > kKeepSpriteFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      bytes_ -= it->second.bytes;
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// May end above the budget, when what remains was drawn too recently to go. Erasing from an
// unordered_map invalidates only the erased iterator, so the others collected in old stay usable.
void SpriteTextures::FitBudget() {
  std::vector<decltype(textures_)::iterator> old;
  for (auto it = textures_.begin(); it != textures_.end(); ++it) {
    // What the last picture drawn holds stays, however long ago it was drawn.
    if (it->second.lastUsed < lastDraw_ && frame_ - it->second.lastUsed > kRecentFrames) old.push_back(it);
  }
  std::sort(old.begin(), old.end(), [](auto a, auto b) { return a->second.lastUsed < b->second.lastUsed; });
  for (auto it : old) {
    if (bytes_ <= kBudgetBytes) break;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    bytes_ -= it->second.bytes;
    textures_.erase(it);
  }
}
