/*
 * Checks the pure geometry behind drawing widgets, with no renderer involved: which quad or fan an
 * image becomes, where text lines and the caret go, and when the caret shows. Each test sets up a
 * widget or layout, calls one WidgetGeometry function and compares the result with numbers worked
 * out by hand. Positions have y growing upwards, while picture coordinates have v growing
 * downwards, so vertical expectations flip between the two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/FixedAdvanceFontMetrics.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextRun.h"
#include "hosts/desktop/WidgetGeometry.h"

namespace {

using engine::Image;
using engine::Rect;
using engine::TextAnchor;
using engine::Vector2;
using Kind = WidgetGeometry::ImageShape::Kind;

// Compares with a small tolerance, because the positions come from float arithmetic; the text
// names the failing case.
void ExpectRect(const Rect& want, const Rect& got, const std::string& what) {
  EXPECT_NEAR(want.x, got.x, 1e-3f) << what;
  EXPECT_NEAR(want.y, got.y, 1e-3f) << what;
  EXPECT_NEAR(want.width, got.width, 1e-3f) << what;
  EXPECT_NEAR(want.height, got.height, 1e-3f) << what;
}

// What an image draws in a 200 x 100 rectangle at (10, 20): the picture's rectangle (aspect),
// and the quad with its part of the picture for every bar fill and origin.
TEST(WidgetGeometryTest, ImageQuadsForAspectAndBarFills) {
  // Fitted into 200 x 100, the 50 x 50 sprite is scaled by min(4, 2) = 2 to 100 x 100 and centred
  // at x = 10 + (200 - 100) / 2 = 60. The 10 x 40 one is scaled by 2.5 to 25 x 100 and starts at
  // 97.5.
  const engine::Sprite square{"Square", "square.svg", {50, 50}};
  const engine::Sprite tall{"Tall", "tall.svg", {10, 40}};
  struct Case {
    std::string what;
    const engine::Sprite* sprite;
    bool preserveAspect;
    Image::Type type;
    Image::FillMethod method;
    int origin;
    float amount;
    // The whole picture's place, the part of it that is drawn, and that part as fractions of the
    // picture.
    Rect picture, quad, uv;
  };
  const Rect r(10, 20, 200, 100);
  const Rect all(0, 0, 1, 1);
  // A fill cuts the quad and its picture part alike. A quarter from the right is 50 wide, from x =
  // 160 and u = 0.75. The lowest 30% starts at v = 0.7, since v counts from the top. With aspect
  // kept, the fill is a share of the fitted picture: half of 100, not of 200.
  const std::vector<Case> cases = {
      {"simple, no sprite", nullptr, false, Image::Type::Simple, Image::FillMethod::Radial360, 0, 1, r, r, all},
      {"stretched sprite", &square, false, Image::Type::Sliced, Image::FillMethod::Radial360, 0, 1, r, r, all},
      {"aspect, wider box", &square, true, Image::Type::Simple, Image::FillMethod::Radial360, 0, 1,
       Rect(60, 20, 100, 100), Rect(60, 20, 100, 100), all},
      {"aspect, taller picture", &tall, true, Image::Type::Simple, Image::FillMethod::Radial360, 0, 1,
       Rect(97.5f, 20, 25, 100), Rect(97.5f, 20, 25, 100), all},
      {"aspect without sprite is ignored", nullptr, true, Image::Type::Simple, Image::FillMethod::Radial360, 0, 1, r,
       r, all},
      {"horizontal from the left", nullptr, false, Image::Type::Filled, Image::FillMethod::Horizontal, 0, 0.25f, r,
       Rect(10, 20, 50, 100), Rect(0, 0, 0.25f, 1)},
      {"horizontal from the right", nullptr, false, Image::Type::Filled, Image::FillMethod::Horizontal, 1, 0.25f, r,
       Rect(160, 20, 50, 100), Rect(0.75f, 0, 0.25f, 1)},
      {"vertical from the bottom", nullptr, false, Image::Type::Filled, Image::FillMethod::Vertical, 0, 0.3f, r,
       Rect(10, 20, 200, 30), Rect(0, 0.7f, 1, 0.3f)},
      {"vertical from the top", nullptr, false, Image::Type::Filled, Image::FillMethod::Vertical, 1, 0.3f, r,
       Rect(10, 90, 200, 30), Rect(0, 0, 1, 0.3f)},
      {"aspect, then filled", &square, true, Image::Type::Filled, Image::FillMethod::Horizontal, 0, 0.5f,
       Rect(60, 20, 100, 100), Rect(60, 20, 50, 100), Rect(0, 0, 0.5f, 1)},
      {"full radial is one quad", nullptr, false, Image::Type::Filled, Image::FillMethod::Radial90, 2, 1, r, r, all},
  };
  // One shape serves all the cases in turn, so ShapeImage must overwrite whatever the case before
  // left in it.
  WidgetGeometry::ImageShape shape;
  for (const Case& c : cases) {
    engine::Node node;
    auto* image = node.AddComponent<Image>();
    image->SetSprite(c.sprite);
    image->preserveAspect = c.preserveAspect;
    image->type = c.type;
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->SetFillAmount(c.amount);
    WidgetGeometry::ShapeImage(*image, r, shape);
    // A full radial fill covers the whole rectangle, so it too must come out as a quad and not as
    // a fan.
    ASSERT_EQ(shape.kind, Kind::Quad) << c.what;
    ExpectRect(c.picture, shape.picture, c.what + ": picture");
    ExpectRect(c.quad, shape.quad, c.what + ": quad");
    ExpectRect(c.uv, shape.uv, c.what + ": uv");
  }
}

TEST(WidgetGeometryTest, ImagesThatDrawNothing) {
  struct Case {
    std::string what;
    float alpha;
    Rect rect;
    float amount;
  };
  // Each case has a single reason to draw nothing; its other values would give a visible image.
  const std::vector<Case> cases = {
      {"transparent", 0.001f, Rect(0, 0, 10, 10), 1},
      {"no width", 1, Rect(0, 0, 0, 10), 1},
      {"negative height", 1, Rect(0, 0, 10, -1), 1},
      {"empty fill", 1, Rect(0, 0, 10, 10), 0},
  };
  WidgetGeometry::ImageShape shape;
  for (const Case& c : cases) {
    engine::Node node;
    auto* image = node.AddComponent<Image>();
    image->SetColor(engine::Color(1, 1, 1, c.alpha));
    // The fill amount only matters for a filled image, and the last case depends on it.
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Horizontal;
    image->SetFillAmount(c.amount);
    WidgetGeometry::ShapeImage(*image, c.rect, shape);
    EXPECT_EQ(shape.kind, Kind::None) << c.what;
  }
}

// Radial fills of the unit square scaled to 100 x 100 at the origin: the fan's centre, its
// first and last rim points (the sweep's start and end) and the corners it passes through.
TEST(WidgetGeometryTest, RadialFillsAreFansThroughTheCornersTheySweep) {
  struct Case {
    std::string what;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vector2 centre;
    std::vector<Vector2> rim;
  };
  // The rim runs along the square's edge, not along a circle. A quarter clockwise from the bottom
  // goes from (50, 0) through the corner (0, 0) to (0, 50). A third of 90 degrees about (100, 100)
  // is 30 degrees: it starts straight down at (100, 0) and ends on the bottom edge at x = 100 -
  // 100 * tan(30) = 42.3, before reaching a corner.
  const std::vector<Case> cases = {
      {"360 from the bottom, a quarter clockwise", Image::FillMethod::Radial360, 0, true, 0.25f, {50, 50},
       {{50, 0}, {0, 0}, {0, 50}}},
      {"360 from the bottom, a quarter counter-clockwise", Image::FillMethod::Radial360, 0, false, 0.25f, {50, 50},
       {{50, 0}, {100, 0}, {100, 50}}},
      {"360 from the top, half clockwise", Image::FillMethod::Radial360, 2, true, 0.5f, {50, 50},
       {{50, 100}, {100, 100}, {100, 0}, {50, 0}}},
      {"180 about the bottom edge, half", Image::FillMethod::Radial180, 0, true, 0.5f, {50, 0},
       {{0, 0}, {0, 100}, {50, 100}}},
      {"90 about the bottom-left corner, half", Image::FillMethod::Radial90, 0, true, 0.5f, {0, 0},
       {{0, 100}, {100, 100}}},
      {"90 about the top-right corner, a third", Image::FillMethod::Radial90, 2, true, 1.0f / 3, {100, 100},
       {{100, 0}, {100 - 100 * std::tan(3.14159265f / 6), 0}}},
  };
  WidgetGeometry::ImageShape shape;
  for (const Case& c : cases) {
    engine::Node node;
    auto* image = node.AddComponent<Image>();
    image->type = Image::Type::Filled;
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->SetFillAmount(c.amount);
    WidgetGeometry::ShapeImage(*image, Rect(0, 0, 100, 100), shape);
    ASSERT_EQ(shape.kind, Kind::Pie) << c.what;
    // The fan is the centre followed by the rim, hence one point more and the i + 1 below.
    // Stopping here on a wrong count keeps those reads in range.
    ASSERT_EQ(shape.pie.size(), c.rim.size() + 1) << c.what;
    EXPECT_NEAR(shape.pie[0].x, c.centre.x, 1e-3f) << c.what;
    EXPECT_NEAR(shape.pie[0].y, c.centre.y, 1e-3f) << c.what;
    for (std::size_t i = 0; i < c.rim.size(); ++i) {
      EXPECT_NEAR(shape.pie[i + 1].x, c.rim[i].x, 1e-2f) << c.what << ", rim point " << i;
      EXPECT_NEAR(shape.pie[i + 1].y, c.rim[i].y, 1e-2f) << c.what << ", rim point " << i;
    }
  }
  // A point's picture coordinate: v runs downwards from the picture's top.
  Vector2 uv = WidgetGeometry::PictureUv(Rect(10, 20, 200, 100), {60, 95});
  EXPECT_NEAR(uv.x, 0.25f, 1e-6f);
  EXPECT_NEAR(uv.y, 0.25f, 1e-6f);
}

// Two lines of the fixed-advance metrics in a 300 x 200 box at (0, 0): each alignment's line
// starts and baselines, and the caret after the last line.
TEST(WidgetGeometryTest, TextLinesAndCaretFollowTheAlignment) {
  engine::FixedAdvanceFontMetrics metrics;
  const float size = 20;
  std::vector<engine::TextRun> runs(1);
  runs[0].text = "wide line\nshort";
  runs[0].size = size;
  TextLayout layout;
  // Wrapping is off, so the two lines come from the line break in the text alone.
  layout.Build(runs, 300, false, size, 1.5f, metrics);
  ASSERT_EQ(layout.lines().size(), 2u);
  const float w0 = layout.lines()[0].width, w1 = layout.lines()[1].width;
  // The gap is what the line spacing of 1.5 adds to the font's own line height; the expectations
  // below put half of it above the text and half below.
  const float h = layout.lines()[0].height, gap = h - metrics.LineHeight(size);
  // Stands in for a font's ascent, so no font has to be loaded: at size 20 it is 15.
  auto ascent = [](float s) { return 0.75f * s; };
  struct Case {
    TextAnchor alignment;
    float top;    // where the first line's box starts
    float left0;  // the first line's start
    float left1;
  };
  const Rect box(0, 0, 300, 200);
  // The tops are measured from y = 0 at the box's bottom. Two lines take 2h, so centring leaves
  // (200 - 2h) / 2 above them, and aligning to the bottom puts the first top at 2h.
  const std::vector<Case> cases = {
      {TextAnchor::UpperLeft, 200, 0, 0},
      {TextAnchor::UpperRight, 200, 300 - w0, 300 - w1},
      {TextAnchor::MiddleCenter, 200 - (200 - 2 * h) / 2, (300 - w0) / 2, (300 - w1) / 2},
      {TextAnchor::LowerLeft, 2 * h, 0, 0},
  };
  WidgetGeometry::TextPlacement at;
  for (const Case& c : cases) {
    const std::string what = "alignment " + std::to_string(static_cast<int>(c.alignment));
    WidgetGeometry::PlaceText(layout, c.alignment, box, size, metrics, ascent, 2, at);
    ASSERT_EQ(at.lines.size(), 2u) << what;
    EXPECT_NEAR(at.lines[0].left, c.left0, 1e-3f) << what;
    EXPECT_NEAR(at.lines[1].left, c.left1, 1e-3f) << what;
    // From the line's top down: half the gap, then the ascent, and there is the baseline. The
    // second line lies one full h lower.
    EXPECT_NEAR(at.lines[0].baseline, c.top - gap / 2 - ascent(size), 1e-3f) << what;
    EXPECT_NEAR(at.lines[1].baseline, c.top - h - gap / 2 - ascent(size), 1e-3f) << what;
    // The caret starts at the last line's right end, 2 wide as asked for in the call. It leaves
    // out the gap, so it is as tall as the font's line and not as the spaced one.
    ExpectRect(Rect(c.left1 + w1, c.top - 2 * h + gap / 2, 2, h - gap), at.caret, what + ": caret");
  }
  // An empty text still has a caret at its start, one line of the text's size tall.
  TextLayout empty;
  std::vector<engine::TextRun> none;
  // No runs at all, so the caret can't take its height from a line and must use the size that is
  // passed in.
  empty.Build(none, 300, false, size, 1, metrics);
  WidgetGeometry::PlaceText(empty, TextAnchor::UpperLeft, box, size, metrics, ascent, 2, at);
  ExpectRect(Rect(0, 200 - metrics.LineHeight(size), 2, metrics.LineHeight(size)), at.caret, "empty");
}

TEST(WidgetGeometryTest, CaretBlinksEveryHalfSecond) {
  // The period is one second, and the caret shows in its first half: 0.5 is already hidden, while
  // 1.2 is 0.2 into the second period and visible.
  const std::vector<std::pair<double, bool>> cases = {{0, true}, {0.49, true}, {0.5, false}, {0.99, false}, {1.2, true}};
  for (auto [now, visible] : cases) EXPECT_EQ(WidgetGeometry::CaretVisible(now), visible) << now;
}

}  // namespace
