/*
 * Checks how rich text is split into styled runs and how text is measured and wrapped. The parsing
 * tests go through ExpectRuns, which compares a source string with the runs expected from it at a
 * base size of 10. The measuring tests ask a Text component for its preferred width and height,
 * first with the built-in font metrics and then with metrics supplied by the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// The field order matters, since expected runs are written as brace lists that give the leading
// fields and leave the rest at these defaults. The default size equals the base size passed to the
// parser.
struct Run {
  std::string text;
  bool bold = false, italic = false;
  bool hasColor = false;
  Color color{};
  float size = 10;
};

std::vector<Run> Parse(const std::string& s) {
  std::vector<TextRun> runs;
  RichText::Parse(s, 10, false, false, runs);
  std::vector<Run> out;
  for (auto& r : runs) out.push_back({r.text, r.bold, r.italic, r.hasColor, r.color, r.size});
  return out;
}

void ExpectRuns(const std::string& source, const std::vector<Run>& expected) {
  SCOPED_TRACE(source);
  auto runs = Parse(source);
  // Returns from this helper on a mismatch, so the loop cannot index past the shorter list; the
  // calling test carries on with its next string.
  ASSERT_EQ(runs.size(), expected.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].text, expected[i].text) << "run " << i;
    EXPECT_EQ(runs[i].bold, expected[i].bold) << "run " << i;
    EXPECT_EQ(runs[i].italic, expected[i].italic) << "run " << i;
    EXPECT_EQ(runs[i].hasColor, expected[i].hasColor) << "run " << i;
    // Without an expected colour the run's colour value is left unchecked, as it has no effect on
    // the outcome here.
    if (expected[i].hasColor) {
      EXPECT_NEAR(runs[i].color.r, expected[i].color.r, 1e-3) << "run " << i;
      EXPECT_NEAR(runs[i].color.g, expected[i].color.g, 1e-3) << "run " << i;
      EXPECT_NEAR(runs[i].color.b, expected[i].color.b, 1e-3) << "run " << i;
      EXPECT_NEAR(runs[i].color.a, expected[i].color.a, 1e-3) << "run " << i;
    }
    EXPECT_FLOAT_EQ(runs[i].size, expected[i].size) << "run " << i;
  }
}

TEST(RichTextTest, TagsMakeStyledRuns) {
  const Color red{1, 0, 0}, green{0, 1, 0, 128.0f / 255};
  ExpectRuns("plain", {{"plain"}});
  ExpectRuns("", {});
  ExpectRuns("a<b>b</b>c", {{"a"}, {"b", true}, {"c"}});
  ExpectRuns("<i>x</i>", {{"x", false, true}});
  ExpectRuns("<B><i>x</i></B>", {{"x", true, true}});
  ExpectRuns("<color=#FF0000>r</color>.", {{"r", false, false, true, red}, {"."}});
  ExpectRuns("<color=red>r</color>", {{"r", false, false, true, red}});
  // The two extra digits are alpha: hex 80 is 128, so 128 / 255. Quotes around the value are
  // accepted.
  ExpectRuns("<color=\"#00FF0080\">g</color>", {{"g", false, false, true, green}});
  // Closing the inner colour brings back the enclosing red, not the default.
  ExpectRuns("<color=red>a<color=#00FF0080>g</color>a</color>",
             {{"a", false, false, true, red}, {"g", false, false, true, green}, {"a", false, false, true, red}});
  ExpectRuns("<size=20>big</size>", {{"big", false, false, false, {}, 20}});
  // Relative sizes start from the base of 10: 150% gives 15 and +4 gives 14.
  ExpectRuns("<size=150%>x</size><size=+4>y</size>",
             {{"x", false, false, false, {}, 15}, {"y", false, false, false, {}, 14}});
  ExpectRuns("<b>open", {{"open", true}});
  // A tag pair with nothing inside produces no empty run.
  ExpectRuns("<b></b>ab", {{"ab"}});
}

TEST(RichTextTest, WhatIsNotATagStaysInTheText) {
  ExpectRuns("<u>x</u>", {{"<u>x</u>"}});
  ExpectRuns("<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>"}});
  ExpectRuns("<color=nocolor>x", {{"<color=nocolor>x"}});
  ExpectRuns("<size=big>x", {{"<size=big>x"}});
  // A closing tag with no open partner is plain text. The same rule keeps the closing tag in the
  // text when its opening tag was refused, as with the bad colour above.
  ExpectRuns("x</b>", {{"x</b>"}});
  ExpectRuns("a < b", {{"a < b"}});
  ExpectRuns("<<b>x</b>", {{"<"}, {"x", true}});
  ExpectRuns("<b=1>x", {{"<b=1>x"}});
  EXPECT_EQ(RichText::StripTags("<b>Hello</b> <color=red>world</color><u>!</u>"), "Hello world<u>!</u>");
}

// The headless font: a character is 0.5 x size wide, a line 1.2 x size tall (size 10: 5 and 12).
TEST(TextTest, PreferredHeightWrapsWordsToTheWidth) {
  Engine engine;
  auto* text = engine.CreateNode("Text")->AddComponent<Text>();
  text->fontSize = 10;
  struct Case {
    std::string text;
    float width;
    float height;
  };
  // Heights are line counts times 12 at size 10. Twelve letters at 25 px break into 5 + 5 + 2, so
  // three lines or 36, and a trailing newline still opens a second line. With mixed sizes each
  // line counts by itself: 24 for the one with the size 20 letter plus 12 for the next gives 36.
  const std::vector<Case> cases = {
      {"", 100, 0},
      {"hello", 100, 12},
      {"hello world", 55, 12},         // exactly fits
      {"hello world", 50, 24},         // the space at the break takes no room
      {"one two three four", 45, 36},  // "one two" / "three" / "four"
      {"aaaaaaaaaaaa", 25, 36},        // a word wider than the line breaks between characters
      {"ab aaaaaaaaaaaa", 25, 48},     // ... on lines of its own
      {"a\nb", 100, 24},
      {"a\n", 100, 24},
      {"<b>hello</b> <i>world</i>", 55, 12},  // tags take no room
      {"<size=20>A</size> b", 100, 24},       // a line is as tall as its largest font
      {"x <size=20>A</size>\nb", 100, 36},
      {"he<b>llo</b>", 20, 24},  // a word across runs breaks as one word
  };
  for (const Case& c : cases) {
    text->SetText(c.text);
    EXPECT_FLOAT_EQ(text->GetPreferredHeight(c.width), c.height) << "\"" << c.text << "\" in " << c.width;
  }

  text->SetText("ab\nabcd <b>e</b>");
  // The widest line counts, without its tags: "abcd e" is 6 characters, or 30.
  EXPECT_FLOAT_EQ(text->GetPreferredWidth(), 30);
  text->wordWrap = false;
  EXPECT_FLOAT_EQ(text->GetPreferredHeight(10), 24) << "without wrapping only newlines break";
  text->wordWrap = true;
  text->lineSpacing = 1.5f;
  text->SetText("a\nb");
  // The spacing multiplies each line's height: 2 * 12 * 1.5 = 36.
  EXPECT_FLOAT_EQ(text->GetPreferredHeight(100), 36);
  text->richText = false;
  text->SetText("<b>x</b>");
  EXPECT_EQ(text->plainText(), "<b>x</b>");
  // With rich text off the tags are ordinary characters, so 8 of them take 40.
  EXPECT_FLOAT_EQ(text->GetPreferredWidth(), 40);
}

TEST(TextTest, ThePreferredHeightUsesTheRectangleWidthAndThePluggedMetrics) {
  // Makes a character as wide as the font size and twice that in bold, so results from these
  // metrics cannot be confused with the built-in ones.
  struct Wide : IFontMetrics {
    float Width(std::string_view s, float size, bool bold, bool) const override {
      return static_cast<float>(s.size()) * size * (bold ? 2.0f : 1.0f);
    }
    float LineHeight(float size) const override { return size; }
  } wide;
  Engine engine;
  auto* text = engine.CreateNode("Text")->AddComponent<Text>();
  text->fontSize = 10;
  text->node().rect().sizeDelta = {100, 20};
  text->SetText("aaaa <b>bb</b>");
  EXPECT_FLOAT_EQ(text->preferredHeight(), 12);
  Text::SetFontMetrics(&wide);
  // Four letters take 40, the space 10 and the two bold letters 2 * 10 * 2 = 40. These 90 px fit
  // the 100 px rectangle on one line, but need two once it is narrowed to 60.
  EXPECT_FLOAT_EQ(text->GetPreferredWidth(), 40 + 10 + 40);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 10);
  text->node().rect().sizeDelta = {60, 20};
  EXPECT_FLOAT_EQ(text->preferredHeight(), 20);
  // The metrics are set for the whole class and point to a local object, so they must be put back
  // before the test ends, or later tests would use a dead pointer. The checks before this use
  // EXPECT, which does not leave the test early. The built-in font needs 35 px and fits 60 on one
  // line.
  Text::SetFontMetrics(nullptr);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 12);
}

}  // namespace
