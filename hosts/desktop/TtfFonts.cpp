#include "hosts/desktop/TtfFonts.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include <SDL2/SDL_ttf.h>
#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace fs = std::filesystem;

TtfFonts::TtfFonts() {
  std::vector<fs::path> dirs;
  if (const char* dir = std::getenv("DODA_FONT_DIR"); dir && *dir) dirs.emplace_back(dir);
  dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
  auto find = [&](const char* file) -> fs::path {
    std::error_code ec;
    for (const fs::path& d : dirs) {
      if (fs::is_regular_file(d / file, ec)) return d / file;
    }
    return {};
  };
  regular_ = find("DejaVuSans.ttf");
  bold_ = find("DejaVuSans-Bold.ttf");
  italic_ = find("DejaVuSans-Oblique.ttf");
  boldItalic_ = find("DejaVuSans-BoldOblique.ttf");
  if (!ok()) engine::Debug::LogError("Desktop: DejaVuSans.ttf not found (install fonts-dejavu-core)");
}

TtfFonts::~TtfFonts() {
  for (auto& [key, font] : fonts_) {
    if (font) TTF_CloseFont(font);
  }
}

TTF_Font* TtfFonts::Get(int pixels, bool bold, bool italic) {
  pixels = std::clamp(pixels, 1, 512);
  auto key = std::make_tuple(pixels, bold, italic);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  // The face that has the style built in, else the nearest one with the style synthesised.
  const fs::path* file = &regular_;
  int synthetic = TTF_STYLE_NORMAL;
  if (bold && italic) {
    if (!boldItalic_.empty()) {
      file = &boldItalic_;
    } else if (!bold_.empty()) {
      file = &bold_, synthetic = TTF_STYLE_ITALIC;
    } else {
      synthetic = TTF_STYLE_BOLD | TTF_STYLE_ITALIC;
    }
  } else if (bold) {
    if (!bold_.empty()) {
      file = &bold_;
    } else {
      synthetic = TTF_STYLE_BOLD;
    }
  } else if (italic) {
    if (!italic_.empty()) {
      file = &italic_;
    } else {
      synthetic = TTF_STYLE_ITALIC;
    }
  }
  TTF_Font* font = file->empty() ? nullptr : TTF_OpenFont(file->c_str(), pixels);
  if (font) {
    TTF_SetFontHinting(font, TTF_HINTING_NONE);
    TTF_SetFontKerning(font, 1);
    TTF_SetFontStyle(font, synthetic);
  } else if (!failed_) {
    failed_ = true;
    engine::Debug::LogError(fmt::format("Desktop: cannot open the font {} ({})", file->string(), TTF_GetError()));
  }
  fonts_[key] = font;
  return font;
}
