/*
 * Checks that text is split into segments by the face that has its glyphs, and that drawing and
 * measuring both follow that split. The fixture draws with a software renderer into a surface in
 * memory, so the tests need no window and can read the pixels back. The drawn text is compared
 * with what DejaVu alone would give, which shows that a fallback was really used.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <string>
#include <vector>

#include "hosts/desktop/TextTextures.h"
#include "hosts/desktop/TtfFontMetrics.h"
#include "hosts/desktop/TtfFonts.h"

namespace {

// The code points of a UTF-8 text.
std::u32string FallbackCodePoints(const std::string& utf8) {
  // The size includes the ending zero, so the converted text ends with a zero code point too, and
  // the u32string can be built without a length.
  char* wide = SDL_iconv_string("UTF-32LE", "UTF-8", utf8.c_str(), utf8.size() + 1);
  std::u32string out(reinterpret_cast<const char32_t*>(wide));
  SDL_free(wide);
  return out;
}

// The alpha of every pixel of a texture, drawn onto a transparent surface.
std::vector<uint8_t> FallbackAlphas(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* texture, int w, int h) {
  // Clearing to transparent and copying without blending leaves the texture's own alpha in the
  // target. The w x h area must fit in the target, as the loops below read it directly.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  SDL_Rect to{0, 0, w, h};
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer, texture, nullptr, &to);
  // SDL may queue drawing commands; without the flush the surface could still hold the old pixels.
  SDL_RenderFlush(renderer);
  std::vector<uint8_t> alphas;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The pitch is in bytes, and the pixels are indexed as 32-bit values.
      uint32_t p = static_cast<uint32_t*>(target->pixels)[y * target->pitch / 4 + x];
      uint8_t r, g, b, a;
      SDL_GetRGBA(p, target->format, &r, &g, &b, &a);
      alphas.push_back(a);
    }
  }
  return alphas;
}

// Texts in scripts DejaVu Sans lacks are drawn and measured with a fallback face that has
// their glyphs; Latin text keeps DejaVu exactly.
class TextFallbackTest : public ::testing::Test {
 protected:
  // SDL_ttf must be running before a font is opened. The fonts member is made anew for each test,
  // after this and before the TTF_Quit below.
  static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0); }
  static void TearDownTestSuite() { TTF_Quit(); }
  void SetUp() override {
    ASSERT_TRUE(fonts.ok());
    ASSERT_EQ(fonts.fallbackCount(), 2u) << "install fonts-wqy-microhei and fonts-thai-tlwg (scripts/setup)";
    target = SDL_CreateRGBSurfaceWithFormat(0, 1024, 128, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    // The renderer draws into target, so it goes first. Either can be null here, because TearDown
    // also runs when an assertion has stopped SetUp early.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
  }

  TtfFonts fonts;
  SDL_Surface* target = nullptr;
  SDL_Renderer* renderer = nullptr;
};

TEST_F(TextFallbackTest, TextsInOtherScriptsAreDrawnWithAFaceThatHasTheirGlyphs) {
  constexpr int kPixels = 32;
  TtfFontMetrics metrics(fonts);
  TextTextures texts(renderer, fonts);
  // One fallback face covers each of these samples whole, hence a single segment.
  for (const std::string sample : {"こんにちは、世界", "안녕하세요", "สวัสดีครับ", "你好，世界"}) {
    TTF_Font* dejavu = fonts.Get(kPixels, false, false);
    std::vector<TtfFonts::Segment> segments = fonts.Split(sample, kPixels, false, false);
    ASSERT_EQ(segments.size(), 1u) << sample;
    EXPECT_NE(segments[0].font, dejavu) << sample;
    for (char32_t c : FallbackCodePoints(sample)) {
      EXPECT_TRUE(TTF_GlyphIsProvided32(segments[0].font, c)) << sample << " U+" << std::hex << static_cast<uint32_t>(c);
    }

    TextTextures::Rendered r = texts.Get(sample, kPixels, false, false);
    ASSERT_NE(r.texture, nullptr) << sample;
    // The texture is a whole number of pixels wide while the measure is a fraction, so they may
    // differ slightly.
    EXPECT_NEAR(r.width, metrics.Width(sample, kPixels, false, false), 1.5) << sample;
    // Not DejaVu's missing-glyph boxes.
    SDL_Surface* boxes = TTF_RenderUTF8_Blended(dejavu, sample.c_str(), SDL_Color{255, 255, 255, 255});
    ASSERT_NE(boxes, nullptr);
    SDL_Texture* boxTexture = SDL_CreateTextureFromSurface(renderer, boxes);
    // Both are drawn at one common size. With different sizes the two lists would differ by their
    // length alone, and the check would prove nothing.
    int w = std::max(r.width, boxes->w), h = std::max(r.height, boxes->h);
    EXPECT_NE(FallbackAlphas(renderer, target, r.texture, w, h), FallbackAlphas(renderer, target, boxTexture, w, h))
        << sample;
    SDL_DestroyTexture(boxTexture);
    SDL_FreeSurface(boxes);
  }
}

TEST_F(TextFallbackTest, MixedTextKeepsDejaVuForLatinAndSitsOnOneBaseline) {
  constexpr int kPixels = 40;
  TTF_Font* dejavu = fonts.Get(kPixels, true, false);
  std::string text = "Doda と話す";
  std::vector<TtfFonts::Segment> segments = fonts.Split(text, kPixels, true, false);
  // The offsets count bytes: "Doda " with its blank is 0 to 5, and the three Japanese characters
  // of 3 bytes each are 5 to 14.
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0].font, dejavu);
  EXPECT_EQ(text.substr(segments[0].begin, segments[0].end - segments[0].begin), "Doda ");
  EXPECT_NE(segments[1].font, dejavu);
  EXPECT_EQ(segments[1].end, text.size());

  TextTextures texts(renderer, fonts);
  TextTextures::Rendered mixed = texts.Get(text, kPixels, true, false);
  ASSERT_NE(mixed.texture, nullptr);
  // The taller face's ascent raises the piece's top above DejaVu's.
  EXPECT_EQ(mixed.raise, std::max(TTF_FontAscent(dejavu), TTF_FontAscent(segments[1].font)) - TTF_FontAscent(dejavu));
  EXPECT_EQ(texts.Get("Doda", kPixels, true, false).raise, 0);
}

TEST_F(TextFallbackTest, LayoutMeasuresWithTheFaceThatDrawsTheText) {
  TtfFontMetrics m(fonts);
  constexpr int kRef = TtfFontMetrics::kReferencePixels;
  auto sized = [](TTF_Font* font, const char* text) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text, &w, &h);
    return static_cast<float>(w);
  };
  const char* cjk = "日本語のテキスト";
  TTF_Font* dejavu = fonts.Get(kRef, false, false);
  TTF_Font* fallback = fonts.Split(cjk, kRef, false, false).at(0).font;
  // Widths are measured once at the reference size and scaled down in proportion to the asked
  // size.
  EXPECT_FLOAT_EQ(m.Width(cjk, 20, false, false), sized(fallback, cjk) * 20 / kRef);
  // DejaVu's width must be clearly different, or the check above could pass with the wrong face.
  EXPECT_GT(std::abs(m.Width(cjk, 20, false, false) - sized(dejavu, cjk) * 20 / kRef), 1.0f);
  // Latin and Cyrillic are DejaVu's widths, as before.
  for (const char* latin : {"Hello, world", "Привет, мир"}) {
    EXPECT_FLOAT_EQ(m.Width(latin, 20, false, false), sized(dejavu, latin) * 20 / kRef) << latin;
  }
}

}  // namespace
