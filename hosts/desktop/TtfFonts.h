#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

// The DejaVu Sans faces (regular, bold, and the oblique ones when installed — otherwise
// SDL2_ttf slants the upright face) opened at whole pixel sizes on demand and kept. Hinting is
// off so that widths scale with the size: layout measures at one size, drawing happens at
// another.
class TtfFonts {
 public:
  // Looks for the faces in $DODA_FONT_DIR, then in Debian's DejaVu folder. TTF_Init must have run.
  TtfFonts();
  ~TtfFonts();
  TtfFonts(const TtfFonts&) = delete;
  TtfFonts& operator=(const TtfFonts&) = delete;

  // True when at least the regular face was found.
  bool ok() const { return !regular_.empty(); }
  const std::filesystem::path& regularPath() const { return regular_; }
  // The face at a pixel size (clamped to 1..512); nullptr when it cannot be opened (logged once).
  TTF_Font* Get(int pixels, bool bold, bool italic);

 private:
  std::filesystem::path regular_, bold_, italic_, boldItalic_;
  std::map<std::tuple<int, bool, bool>, TTF_Font*> fonts_;
  bool failed_ = false;
};
