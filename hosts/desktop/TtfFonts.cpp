/*
 * Finds font files once at construction, opens them on demand for each pixel size and style, and
 * cuts UTF-8 text into stretches that one face can draw. Split takes its primary face from Get and
 * turns to GetFallback only for characters that face lacks; both go through Open and keep the
 * result in a map. The destructor closes those handles, so callers only borrow them, and it has to
 * run while SDL_ttf is still initialised. Split returns a reference to a member vector that its
 * next call overwrites.
 */
#include "hosts/desktop/TtfFonts.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include <SDL2/SDL_ttf.h>
#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace fs = std::filesystem;

namespace {

// Decodes the code point at `i` and moves `i` past it; a malformed byte reads as U+FFFD.
uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b = byte(i);
  // The lead byte's high bits tell how many continuation bytes follow: 0xE4 >> 4 is 0xE, so two. A
  // stray continuation byte or an impossible lead gives -1.
  int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  if (extra == 0) {
    ++i;
    return b;
  }
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead's payload bits, and each further byte adds six. E4 B8 AD goes 0x4,
  // 0x138, 0x4E2D.
  uint32_t cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      // Stops at the offending byte instead of skipping it, so in E4 41 42 the 41 is still read as
      // its own character.
      i += k;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

}  // namespace

TtfFonts::TtfFonts() {
  std::vector<fs::path> dirs;
  if (const char* dir = std::getenv("DODA_FONT_DIR"); dir && *dir) dirs.emplace_back(dir);
  dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
  dirs.emplace_back("/usr/share/fonts/truetype/wqy");
  dirs.emplace_back("/usr/share/fonts/truetype/tlwg");
  auto find = [&](const char* file) -> fs::path {
    // With an error code, a folder that does not exist counts as "not found" instead of throwing.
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
  // CJK ideographs, kana and Hangul; then Thai.
  for (auto [regular, bold] : {std::pair{"wqy-microhei.ttc", ""}, std::pair{"Loma.ttf", "Loma-Bold.ttf"}}) {
    // A fallback without its regular file is dropped, even if its bold one exists. The order of
    // this list is the order in which Split tries the faces.
    Fallback f{find(regular), *bold ? find(bold) : fs::path()};
    if (!f.regular.empty()) fallbacks_.push_back(std::move(f));
  }
  if (fallbacks_.size() < 2) {
    engine::Debug::Log(
        "Desktop: fallback fonts missing, Chinese, Japanese, Korean or Thai texts may draw as boxes "
        "(install fonts-wqy-microhei and fonts-thai-tlwg)");
  }
}

TtfFonts::~TtfFonts() {
  for (auto& [key, font] : fonts_) {
    // Faces that failed to open are kept in the maps as null.
    if (font) TTF_CloseFont(font);
  }
  for (auto& [key, font] : fallbackFonts_) {
    if (font) TTF_CloseFont(font);
  }
}

TTF_Font* TtfFonts::Open(const fs::path& file, int pixels, int synthetic) {
  // A collection's first face is the one wanted (wqy-microhei.ttc holds the proportional face first).
  TTF_Font* font = file.empty() ? nullptr : TTF_OpenFontIndex(file.c_str(), pixels, 0);
  if (font) {
    TTF_SetFontHinting(font, TTF_HINTING_NONE);
    TTF_SetFontKerning(font, 1);
    TTF_SetFontStyle(font, synthetic);
  } else if (!failed_) {
    failed_ = true;
    engine::Debug::LogError(fmt::format("Desktop: cannot open the font {} ({})", file.string(), TTF_GetError()));
  }
  return font;
}

TTF_Font* TtfFonts::Get(int pixels, bool bold, bool italic) {
  // Clamped before the key is made, so sizes 600 and 512 share one entry and one open font.
  pixels = std::clamp(pixels, 1, 512);
  auto key = std::make_tuple(pixels, bold, italic);
  // A remembered null is returned too, so a face that failed is not opened again for the same key.
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  // The face that has the style built in, else the nearest one with the style synthesised.
  const fs::path* file = &regular_;
  int synthetic = TTF_STYLE_NORMAL;
  if (bold && italic) {
    if (!boldItalic_.empty()) {
      file = &boldItalic_;
    } else if (!bold_.empty()) {
      // A real bold file is preferred to the regular one here, which leaves only the slant to
      // synthesise.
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
  TTF_Font* font = Open(*file, pixels, synthetic);
  fonts_[key] = font;
  return font;
}

TTF_Font* TtfFonts::GetFallback(std::size_t index, int pixels, bool bold, bool italic) {
  pixels = std::clamp(pixels, 1, 512);
  auto key = std::make_tuple(index, pixels, bold, italic);
  if (auto it = fallbackFonts_.find(key); it != fallbackFonts_.end()) return it->second;
  // The index must be below fallbacks_.size(); the loop in Split keeps it there.
  const Fallback& f = fallbacks_[index];
  bool ownBold = bold && !f.bold.empty();
  // Fallbacks have no italic file, so italics are always slanted, while bold is synthesised only
  // when the fallback has no bold file.
  int synthetic = (bold && !ownBold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
  TTF_Font* font = Open(ownBold ? f.bold : f.regular, pixels, synthetic);
  fallbackFonts_[key] = font;
  return font;
}

const std::vector<TtfFonts::Segment>& TtfFonts::Split(std::string_view utf8, int pixels, bool bold, bool italic) {
  segments_.clear();
  TTF_Font* primary = Get(pixels, bold, italic);
  if (!primary || utf8.empty()) return segments_;
  bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
  // Pure ASCII skips the glyph lookups, and without fallbacks there is no other face to choose.
  if (ascii || fallbacks_.empty()) {
    segments_.push_back({0, utf8.size(), primary});
    return segments_;
  }
  // Fallback faces are opened only once a character needs them.
  faces_.assign(fallbacks_.size(), nullptr);
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t begin = i;
    uint32_t cp = NextCodePoint(utf8, i);
    TTF_Font* face = primary;
    if (!TTF_GlyphIsProvided32(primary, cp)) {
      for (std::size_t k = 0; k < fallbacks_.size(); ++k) {
        if (!faces_[k]) faces_[k] = GetFallback(k, pixels, bold, italic);
        if (faces_[k] && TTF_GlyphIsProvided32(faces_[k], cp)) {
          face = faces_[k];
          break;
        }
      }
    }
    // Neighbouring characters with the same face grow one segment. If only a fallback has a
    // three-byte character between two ASCII letters, the result is [0,1), [1,4), [4,5): no gaps
    // and no overlaps.
    if (!segments_.empty() && segments_.back().font == face) {
      segments_.back().end = i;
    } else {
      segments_.push_back({begin, i, face});
    }
  }
  return segments_;
}
