#pragma once
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

// The DejaVu Sans faces (regular, bold, and the oblique ones when installed — otherwise
// SDL2_ttf slants the upright face) opened at whole pixel sizes on demand and kept, followed by
// fallback faces for the scripts DejaVu lacks (CJK ideographs, kana, Hangul; Thai). Hinting is
// off so that widths scale with the size: layout measures at one size, drawing happens at
// another.
class TtfFonts {
 public:
  // A stretch of text drawn with one face: bytes [begin, end) of the text.
  struct Segment {
    std::size_t begin = 0, end = 0;
    TTF_Font* font = nullptr;
  };

  // Looks for the faces in $DODA_FONT_DIR, then in Debian's font folders. TTF_Init must have run.
  TtfFonts();
  ~TtfFonts();
  TtfFonts(const TtfFonts&) = delete;
  TtfFonts& operator=(const TtfFonts&) = delete;

  // True when at least the regular face was found.
  bool ok() const { return !regular_.empty(); }
  const std::filesystem::path& regularPath() const { return regular_; }
  // How many fallback faces were found.
  std::size_t fallbackCount() const { return fallbacks_.size(); }
  // The face at a pixel size (clamped to 1..512); nullptr when it cannot be opened (logged once).
  TTF_Font* Get(int pixels, bool bold, bool italic);
  // Splits text into stretches by the first face (DejaVu, then the fallbacks) that has each
  // character; characters no face has stay with DejaVu (its missing-glyph box). Text DejaVu
  // covers comes back as one segment. Empty when DejaVu cannot be opened.
  const std::vector<Segment>& Split(std::string_view utf8, int pixels, bool bold, bool italic);

 private:
  struct Fallback {
    std::filesystem::path regular, bold;
  };
  TTF_Font* Open(const std::filesystem::path& file, int pixels, int synthetic);
  TTF_Font* GetFallback(std::size_t index, int pixels, bool bold, bool italic);

  std::filesystem::path regular_, bold_, italic_, boldItalic_;
  std::vector<Fallback> fallbacks_;
  std::map<std::tuple<int, bool, bool>, TTF_Font*> fonts_;
  std::map<std::tuple<std::size_t, int, bool, bool>, TTF_Font*> fallbackFonts_;
  std::vector<Segment> segments_;
  std::vector<TTF_Font*> faces_;
  bool failed_ = false;
};
