#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {
struct Sprite;
}

// Sprite pictures as textures, loaded through SDL2_image and kept. A PNG is loaded once at its
// own size; an SVG is rasterised at the size it is drawn (rounded up to a step of 32 pixels),
// so that it stays sharp at any scale. A file that does not load is logged once and drawn as
// nothing. Textures unused for a while go: with the software renderer each is a picture in
// memory (a full-screen background is 8 MB), so beyond a budget of bytes the least recently
// drawn go first, and past a number of them any unused for long.
class SpriteTextures {
 public:
  explicit SpriteTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  // The texture of a sprite drawn at about this many pixels; nullptr when it does not load.
  SDL_Texture* Get(const engine::Sprite& sprite, float pixelWidth, float pixelHeight);
  // Drops textures not used for a while (called once per frame).
  void EndFrame();
  std::size_t size() const { return textures_.size(); }
  // The bytes of the pictures kept (four a pixel).
  std::size_t bytes() const { return bytes_; }
  // Past this many bytes, textures not drawn in the last kRecentFrames frames nor in the last
  // picture drawn go, least recently drawn first.
  static constexpr std::size_t kBudgetBytes = 16u << 20;
  static constexpr uint64_t kRecentFrames = 120;

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
    std::size_t bytes = 0;
  };

  // Drops the least recently drawn textures not drawn lately until the kept ones fit the budget.
  void FitBudget();

  SDL_Texture* Load(const std::filesystem::path& file, bool svg, int width, int height);

  SDL_Renderer* renderer_;
  std::unordered_map<std::string, Entry> textures_;
  std::string key_;
  uint64_t frame_ = 0;
  std::size_t bytes_ = 0;
  // The frame that last drew a sprite.
  uint64_t lastDraw_ = 0;
};
