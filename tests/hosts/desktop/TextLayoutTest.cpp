/*
 * Lays out the same texts twice, once with the renderer's TextLayout and once with the Text
 * widget, and demands that they agree, since the widget reserves the room that the renderer fills.
 * A second test checks that the real font's measured widths grow in proportion to the size and
 * stay near the drawn ones.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include "engine/ui/FixedAdvanceFontMetrics.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "hosts/desktop/TextLayout.h"
#include "hosts/desktop/TtfFontMetrics.h"
#include "hosts/desktop/TtfFonts.h"

namespace {

// The renderer's line breaking agrees with the Text widget's measure (line count, widest line,
// height) for wrapped, unwrapped and rich texts, under the headless metrics and the real font.
class TextLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0); }
  static void TearDownTestSuite() { TTF_Quit(); }
};

TEST_F(TextLayoutTest, BreaksLinesAsTheTextWidgetMeasuresThem) {
  TtfFonts fonts;
  ASSERT_TRUE(fonts.ok());
  TtfFontMetrics real(fonts);
  engine::FixedAdvanceFontMetrics fixed;
  struct Case {
    std::string text;
    float width;
    bool wrap;
  };
  const std::vector<Case> cases = {
      {"Hello", 0, true},
      {"The quick brown fox jumps over the lazy dog", 200, true},
      {"The quick brown fox jumps over the lazy dog", 200, false},
      {"Antidisestablishmentarianism", 120, true},
      {"line one\nline two\n\nfour", 1000, true},
      {"<b>Bold</b> and <size=30>big</size> <color=red>words</color> wrap too", 150, true},
      {"trailing blanks   ", 60, true},
  };
  for (const engine::IFontMetrics* m : {static_cast<const engine::IFontMetrics*>(&fixed),
                                        static_cast<const engine::IFontMetrics*>(&real)}) {
    // This setting belongs to the Text class, not to one text, so it must match the metrics handed
    // to Build below.
    engine::Text::SetFontMetrics(m);
    for (const Case& c : cases) {
      engine::Text t;
      t.SetText(c.text);
      t.fontSize = 20;
      t.wordWrap = c.wrap;
      TextLayout layout;
      layout.Build(t.runs(), c.width, c.wrap, t.fontSize, t.lineSpacing, *m);
      // A width of 0 means no wrapping to the widget, which is why an unwrapped case passes 0
      // whatever its own width.
      float measureWidth = c.wrap ? c.width : 0;
      EXPECT_EQ(static_cast<int>(layout.lines().size()), t.GetLineCount(measureWidth)) << c.text;
      EXPECT_NEAR(layout.height(), t.GetPreferredHeight(measureWidth), 0.01f) << c.text;
      // The preferred width is that of the unwrapped text, so it can only be compared where
      // nothing is wrapped.
      if (!c.wrap || c.width == 0) {
        EXPECT_NEAR(layout.width(), t.GetPreferredWidth(), 0.01f) << c.text;
      }
      for (const auto& line : layout.lines()) {
        // Blanks at the very end may hang past the edge; nothing else does.
        if (c.wrap && c.width > 0 && !c.text.ends_with(" ")) {
          EXPECT_LE(line.width, c.width + 0.01f) << c.text;
        }
      }
    }
  }
  // Both metrics end with this test, so the class mustn't keep pointing to them.
  engine::Text::SetFontMetrics(nullptr);
}

TEST_F(TextLayoutTest, TheRealFontsWidthsScaleWithTheSize) {
  TtfFonts fonts;
  TtfFontMetrics m(fonts);
  for (bool bold : {false, true}) {
    float w20 = m.Width("Scaled text", 20, bold, false);
    EXPECT_GT(w20, 0);
    // Exactly double, because the measure is scaled; the font's own size-40 width below is in
    // whole pixels, hence the 3% allowance there.
    EXPECT_NEAR(m.Width("Scaled text", 40, bold, false), 2 * w20, 0.01f);
    // Close to what the font gives when drawn at that size.
    int drawn = 0, h = 0;
    TTF_SizeUTF8(fonts.Get(40, bold, false), "Scaled text", &drawn, &h);
    EXPECT_NEAR(2 * w20, drawn, 0.03f * drawn);
  }
  EXPECT_GT(m.Width("Bold", 20, true, false), m.Width("Bold", 20, false, false));
  // 20 * 1.16 is 23.2, so 21.2 to 25.2 passes.
  EXPECT_NEAR(m.LineHeight(20), 20 * 1.16f, 2);
}

}  // namespace
