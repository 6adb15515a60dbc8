#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// A 400 x 400 view at the screen centre scrolling a 400 x 1200 column vertically; the
// content's top starts at the view's top (anchored y 0) and its lowest place is anchored y 800.
class ScrollRectTest : public UiFixture {
 public:
  ScrollRectTest() {
    Node* view = Box("View", {0, 0}, {400, 400});
    view->AddComponent<Image>();
    scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    content = Box("Content", {0, 0}, {400, 1200}, view);
    // Anchor and pivot both sit on the top edge, so anchored y is the distance the content has
    // moved up from its start.
    content->rect().anchorMin = content->rect().anchorMax = {0.5f, 1};
    content->rect().pivot = {0.5f, 1};
    scroll->content = content;
    scroll->onValueChanged.AddListener([this](Vector2 p) { positions.push_back(p.y); });
    engine.RunFrame();
  }
  float y() const { return content->rect().anchoredPosition.y; }

  ScrollRect* scroll;
  Node* content;
  std::vector<float> positions;
};

TEST_F(ScrollRectTest, ADragMovesTheContentAndInertiaDecaysOnTheVirtualClock) {
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  // The drag starts at the first move (30 px, past the threshold); the next two move it 60 px.
  Drag(At(0, -100), At(0, -10), 3, false);
  EXPECT_FLOAT_EQ(y(), 60);
  events.PointerUp(0, At(0, -10));
  engine.RunFrame();
  float v0 = scroll->velocity.y;
  // Stops the test here if there is no speed, because the checks below scale with v0 and would
  // mean nothing at zero.
  ASSERT_GT(v0, 0);
  EXPECT_EQ(scroll->velocity.x, 0);

  // Each frame keeps decelerationRate^(1/60) of the speed and moves by speed x frame time.
  EXPECT_NEAR(y(), 60 + v0 / 60, 1e-3) << "the release frame already coasts";
  float expectedY = y();
  float v = v0;
  // Repeats the calculation next to the engine: the speed decays first, then moves the content for
  // 1/60 s. After 60 frames the decay multiplies up to exactly one decelerationRate.
  for (int i = 0; i < 60; ++i) {
    float before = y();
    engine.RunFrame();
    v *= std::pow(scroll->decelerationRate, 1.0f / 60);
    expectedY += v / 60;
    EXPECT_GT(y(), before);
  }
  EXPECT_NEAR(scroll->velocity.y, v0 * scroll->decelerationRate, v0 * 1e-3) << "one second of coasting";
  EXPECT_NEAR(y(), expectedY, 0.05);

  positions.clear();
  engine.RunFor(10);
  EXPECT_EQ(scroll->velocity.y, 0) << "below 1 px/s the content stops";
  float rest = y();
  std::size_t reports = positions.size();
  EXPECT_GT(reports, 0u);
  engine.RunFrames(10);
  EXPECT_EQ(y(), rest);
  EXPECT_EQ(positions.size(), reports) << "no report without a move";
}

TEST_F(ScrollRectTest, ClampedMovementNeverLeavesTheContentBounds) {
  scroll->movementType = ScrollRect::MovementType::Clamped;
  Drag(At(0, -100), At(0, -200), 2);
  EXPECT_EQ(y(), 0) << "dragging past the top does not move it";

  // A fast fling upwards coasts until the content's bottom reaches the view's bottom.
  Drag(At(0, -150), At(0, 150), 4);
  for (int i = 0; i < 120; ++i) {
    engine.RunFrame();
    EXPECT_LE(y(), 800.0f + 1e-3f);
  }
  EXPECT_FLOAT_EQ(y(), 800);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
  EXPECT_FLOAT_EQ(positions.back(), 0);
}

TEST_F(ScrollRectTest, ElasticMovementSpringsBack) {
  // No movement type is set, so this relies on elastic being the default. After the 50 px move
  // that starts the drag the pointer travels another 150, which is the distance the content must
  // stay short of.
  Drag(At(0, -100), At(0, -300), 4);
  EXPECT_LT(y(), 0) << "pulled past the top";
  EXPECT_GT(y(), -150) << "an elastic pull moves less than the pointer";
  engine.RunFor(1);
  EXPECT_NEAR(y(), 0, 0.5);
}

TEST_F(ScrollRectTest, APressStopsTheMovementAndCodeCanPlaceTheView) {
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  scroll->velocity = {0, 500};
  engine.RunFrames(5);
  events.PointerDown(0, At(0, 0));
  engine.RunFrame();
  EXPECT_EQ(scroll->velocity.y, 0);
  // The finger is lifted before the second part, so that no press is still holding the view when
  // code places it.
  events.PointerUp(0, At(0, 0));
  engine.RunFrame();

  scroll->movementType = ScrollRect::MovementType::Clamped;
  positions.clear();
  scroll->SetVerticalNormalizedPosition(0.25f);
  // Position 0.25 is measured from the bottom: (1 - 0.25) * 800 = 600. The content moves at once,
  // before a frame runs.
  EXPECT_FLOAT_EQ(y(), 600);
  engine.RunFrame();
  EXPECT_EQ(positions.size(), 1u);
  EXPECT_FLOAT_EQ(positions.back(), 0.25f);
}

TEST_F(ScrollRectTest, AScrollbarFollowsTheViewAndMovesIt) {
  Node* bar = Box("Bar", {220, 0}, {20, 400});
  bar->AddComponent<Image>();
  auto* scrollbar = bar->AddComponent<Scrollbar>();
  // Puts value 1 at the top, the same sense as the view's normalized position, so both read 0.5 in
  // the middle and value 1 brings the content back to y 0.
  scrollbar->direction = Scrollbar::Direction::BottomToTop;
  scroll->verticalScrollbar = scrollbar;
  // The view already ran a frame in the constructor without a bar, so it is taken through a fresh
  // enable with the bar in place.
  scroll->SetEnabled(false);
  scroll->SetEnabled(true);
  scroll->SetVerticalNormalizedPosition(0.5f);
  engine.RunFrame();
  EXPECT_FLOAT_EQ(scrollbar->value(), 0.5f);
  EXPECT_NEAR(scrollbar->size(), 400.0f / 1200.0f, 1e-5);
  scrollbar->SetValue(1);
  EXPECT_FLOAT_EQ(y(), 0);
}

}  // namespace

namespace {

// The mouse wheel over the view: a row per notch (the first shown row's height and the
// layout's spacing, a fifth of the view without rows), kept inside the view, reported once.
TEST_F(ScrollRectTest, TheWheelMovesARowPerNotchWithinTheView) {
  Node* hiddenTemplate = Box("Template", {0, -50}, {400, 300}, content);
  hiddenTemplate->SetActive(false);
  for (int i = 0; i < 12; ++i) {
    Node* row = Box("Row " + std::to_string(i), {0, -50 - 100.0f * static_cast<float>(i)}, {400, 100}, content);
    row->rect().anchorMin = row->rect().anchorMax = {0.5f, 1};
  }
  engine.RunFrame();
  positions.clear();
  struct Step {
    float notches;
    float y;
  };
  for (Step s : {Step{3, 300}, Step{-1, 200}, Step{-5, 0}, Step{0.5f, 50}, Step{100, 800}}) {
    events.Scroll(At(0, 0), s.notches);
    engine.RunFrame();
    EXPECT_FLOAT_EQ(y(), s.y) << s.notches << " notches";
  }
  EXPECT_EQ(positions.size(), 5u) << "one report per turn";

  auto* layout = content->AddComponent<VerticalLayoutGroup>();
  layout->spacing = 20;
  EXPECT_FLOAT_EQ(scroll->RowStep(1), 120);
  for (std::size_t i = 0; i < content->childCount(); ++i) content->child(i)->SetActive(false);
  EXPECT_FLOAT_EQ(scroll->RowStep(1), 80) << "no rows: a fifth of the view";
}

}  // namespace
