#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
class TtfFonts;

// Pieces of text rendered (white, anti-aliased) at a pixel size and style, kept while they are
// drawn: a label that does not change costs one lookup a frame. The colour is applied when
// drawing (texture colour and alpha modulation). Characters DejaVu lacks are drawn with the
// fallback face that has them, on DejaVu's baseline.
class TextTextures {
 public:
  struct Rendered {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    // Pixels the texture's top stands above where a DejaVu-only piece's top would be (a
    // taller fallback face's ascent); 0 for text DejaVu covers.
    int raise = 0;
  };

  TextTextures(SDL_Renderer* renderer, TtfFonts& fonts) : renderer_(renderer), fonts_(fonts) {}
  ~TextTextures();
  TextTextures(const TextTextures&) = delete;
  TextTextures& operator=(const TextTextures&) = delete;

  // The piece rendered; an empty texture for empty text or when the font is missing.
  Rendered Get(std::string_view utf8, int pixels, bool bold, bool italic);
  // Drops pieces not drawn for a while (called once per frame).
  void EndFrame();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string text;
    int pixels;
    bool bold, italic;
    Rendered rendered;
    uint64_t lastUsed;
  };

  SDL_Renderer* renderer_;
  TtfFonts& fonts_;
  std::unordered_multimap<std::size_t, Entry> entries_;
  Rendered Render(std::string_view utf8, int pixels, bool bold, bool italic);

  std::string buffer_;
  uint64_t frame_ = 0;
};
