/*
 * Checks the arithmetic that turns anchors, pivot, anchored position and size into a rectangle,
 * and the transforms that carry it to the screen and back. A node's rect() holds the inputs; the
 * static functions of RectTransform work out the results from the node and its ancestors. The
 * tests write fields and read results straight away, without running a frame. Y grows upwards, and
 * a rectangle is given relative to its own node's pivot.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"

using namespace engine;

namespace {

// The results are float sums and products, so they are compared with a small tolerance; the text
// tells which point failed.
void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what << ".x";
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what << ".y";
}

void ExpectRect(const Rect& r, const Rect& e) {
  EXPECT_NEAR(r.x, e.x, 1e-3);
  EXPECT_NEAR(r.y, e.y, 1e-3);
  EXPECT_NEAR(r.width, e.width, 1e-3);
  EXPECT_NEAR(r.height, e.height, 1e-3);
}

// A 400 x 200 parent with its pivot at the centre of a 1080 x 1920 screen: its rectangle is
// (-200, -100, 400, 200) and its pivot is at screen (540, 960).
class RectTransformTest : public ::testing::Test {
 protected:
  // The screen size is static and could be left over from another test, so it is set each time.
  // Only the parent's size is written: its default anchors and pivot are what centre it on the
  // screen.
  RectTransformTest() {
    RectTransform::SetScreenSize({1080, 1920});
    parent = engine.CreateNode("Parent");
    parent->rect().sizeDelta = {400, 200};
    child = parent->CreateChild("Child");
  }
  Engine engine;
  Node* parent;
  Node* child;
};

// The rectangle is measured from the child's own pivot, the local position from the parent's pivot
// to the child's.
struct Case {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect rect;
  Vector2 localPosition;
};

TEST_F(RectTransformTest, RectangleAndLocalPositionFromAnchorsAndPivot) {
  // In "stretched with insets" the anchors span 400 x 200, so the size is 400 - 20 by 200 - 40, or
  // 380 x 160. In "top left corner" the anchor is the parent's corner (-200, 100); adding (10,
  // -10) gives the local position (-190, 90), and with the pivot at the top left the rectangle
  // reaches down from y = 0 to -50.
  const std::vector<Case> cases = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {100, 50}, {-50, -25, 100, 50}, {10, 20}},
      {"stretched", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}, {0, 0}},
      {"stretched with insets", {0, 0}, {1, 1}, {.5f, .5f}, {5, 0}, {-20, -40}, {-190, -80, 380, 160}, {5, 0}},
      {"top left corner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 50}, {0, -50, 50, 50}, {-190, 90}},
      {"top strip", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 30}, {-200, -30, 400, 30}, {0, 100}},
      {"pivot bottom right", {.5f, .5f}, {.5f, .5f}, {1, 0}, {0, 0}, {100, 100}, {-100, 0, 100, 100}, {0, 0}},
      {"right half, pivot left", {.5f, 0}, {1, 1}, {0, .5f}, {0, 0}, {0, 0}, {0, -100, 200, 200}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform& rt = child->rect();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.anchoredPosition;
    rt.sizeDelta = c.sizeDelta;
    ExpectRect(RectTransform::GetRect(*child), c.rect);
    Vector3 lp = RectTransform::GetLocalPosition(*child);
    ExpectNear({lp.x, lp.y}, c.localPosition, "localPosition");

    // Setting the local position back moves the anchored position only.
    RectTransform::SetLocalPosition(*child, {lp.x + 7, lp.y - 3, 2});
    // The anchors have not moved, so a shift of (7, -3) in local position is the same shift in
    // anchored position, and the rectangle around the pivot stays as it was. The z part goes to
    // localZ.
    ExpectNear(rt.anchoredPosition, c.anchoredPosition + Vector2{7, -3}, "anchoredPosition");
    EXPECT_EQ(rt.localZ, 2);
    ExpectRect(RectTransform::GetRect(*child), c.rect);
    // The cases do not write this field, so it is put back by hand.
    rt.localZ = 0;
  }
}

TEST_F(RectTransformTest, NestedRectanglesFollowTheirParentsInWorldSpace) {
  // Child: stretched with 20 px insets; grandchild: 10 x 10 at the child's lower-left corner.
  child->rect().anchorMin = {0, 0};
  child->rect().anchorMax = {1, 1};
  child->rect().sizeDelta = {-40, -40};
  Node* grandchild = child->CreateChild("Grandchild");
  grandchild->rect().anchorMin = grandchild->rect().anchorMax = {0, 0};
  grandchild->rect().pivot = {0, 0};
  grandchild->rect().sizeDelta = {10, 10};

  // Corner 0 is the bottom left, 1 the top left and 2 the top right.
  Vector3 corners[4];
  RectTransform::GetWorldCorners(*grandchild, corners);
  // Parent's lower-left corner is (340, 860); the child starts 20 px further in.
  ExpectNear({corners[0].x, corners[0].y}, {360, 880}, "bottom left");
  ExpectNear({corners[2].x, corners[2].y}, {370, 890}, "top right");

  // Growing the parent moves the stretched child's corner with it.
  parent->rect().sizeDelta = {600, 400};
  // A 600 x 400 parent around (540, 960) has its corner at (240, 760), and the 20 px inset gives
  // (260, 780).
  RectTransform::GetWorldCorners(*grandchild, corners);
  ExpectNear({corners[0].x, corners[0].y}, {260, 780}, "after growing");

  // Scale about the parent's pivot doubles the distances from it.
  parent->rect().localScale = {2, 2, 1};
  RectTransform::GetWorldCorners(*grandchild, corners);
  // Before scaling this corner was 280 left of the parent's pivot and 180 below it; doubled, that
  // is 560 and 360. The opposite corner goes from 270 and 170 to 540 and 340.
  ExpectNear({corners[0].x, corners[0].y}, {540 - 560, 960 - 360}, "scaled");
  ExpectNear({corners[2].x, corners[2].y}, {540 - 540, 960 - 340}, "scaled top right");
}

TEST_F(RectTransformTest, RotationTurnsTheRectangleAndEdgeOnIsNeverHit) {
  child->rect().sizeDelta = {100, 50};
  child->rect().localEulerAngles = {0, 0, 90};
  Vector3 corners[4];
  RectTransform::GetWorldCorners(*child, corners);
  // Turned a quarter anticlockwise: the bottom-left corner (-50, -25) lands at (25, -50).
  ExpectNear({corners[0].x, corners[0].y}, {540 + 25, 960 - 50}, "bottom left");
  // After the turn the rectangle is 50 wide and 100 tall, so it reaches 25 sideways and 50 up.
  // (20, 45) is inside now, while (45, 20) would be inside only without the turn.
  EXPECT_TRUE(RectTransform::ContainsScreenPoint(*child, {540 + 20, 960 + 45}));
  EXPECT_FALSE(RectTransform::ContainsScreenPoint(*child, {540 + 45, 960 + 20}));

  struct Turn {
    Vector3 euler;
    bool hit;
  };
  // Seen edge-on, a rectangle covers no area, so not even its centre is hit; seen from behind it
  // still is. In float the cosine of 90 degrees comes out tiny rather than zero, so comparing it
  // with exactly zero would not catch these cases.
  const std::vector<Turn> turns = {
      {{90, 0, 0}, false}, {{0, 90, 0}, false}, {{0, -90, 0}, false}, {{0, 270, 0}, false},
      {{0, 180, 0}, true}, {{45, 0, 0}, true},  {{0, 0, 0}, true},
  };
  for (const Turn& t : turns) {
    child->rect().localEulerAngles = t.euler;
    EXPECT_EQ(RectTransform::ContainsScreenPoint(*child, {540, 960}), t.hit)
        << t.euler.x << "," << t.euler.y << "," << t.euler.z;
  }
  // Tilted 60 degrees about x, the rectangle is drawn half as tall.
  child->rect().localEulerAngles = {60, 0, 0};
  // Half the height is 25, and the cosine of 60 degrees halves it to 12.5: 12 is inside, 13 is
  // outside.
  EXPECT_TRUE(RectTransform::ContainsScreenPoint(*child, {540, 960 + 12}));
  EXPECT_FALSE(RectTransform::ContainsScreenPoint(*child, {540, 960 + 13}));
}

TEST_F(RectTransformTest, SizesAndOffsetsKeepTheAnchors) {
  RectTransform& rt = child->rect();
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.sizeDelta = {0, 0};
  // The anchors already span 400, so a width of 300 is stored as a size delta of 300 - 400 = -100.
  RectTransform::SetSizeWithCurrentAnchors(*child, RectTransform::Axis::Horizontal, 300);
  EXPECT_FLOAT_EQ(rt.sizeDelta.x, -100);
  EXPECT_FLOAT_EQ(RectTransform::GetRect(*child).width, 300);
  EXPECT_EQ(rt.anchorMax, (Vector2{1, 1}));

  rt.sizeDelta = {0, 0};
  // Offsets are measured from the anchors to the matching corners. The width becomes 400 - 10 - 30
  // = 360 and the height 200 - 20 - 40 = 140.
  rt.SetOffsetMin({10, 20});
  rt.SetOffsetMax({-30, -40});
  ExpectRect(RectTransform::GetRect(*child), {-180, -70, 360, 140});
  Vector3 corners[4];
  RectTransform::GetWorldCorners(*child, corners);
  ExpectNear({corners[0].x, corners[0].y}, {340 + 10, 860 + 20}, "inset bottom left");
  ExpectNear({corners[2].x, corners[2].y}, {740 - 30, 1060 - 40}, "inset top right");

  rt.pivot = {0.5f, 0.5f};
  // The parent's top edge is at 960 + 100 = 1060. An inset of 10 and a size of 30 put the child
  // between 1050 and 1020.
  rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 30);
  RectTransform::GetWorldCorners(*child, corners);
  EXPECT_NEAR(corners[1].y, 1060 - 10, 1e-3);
  EXPECT_NEAR(corners[0].y, 1060 - 40, 1e-3);
}

TEST_F(RectTransformTest, ScreenPointToLocalPointUndoesTheTransform) {
  // An offset, an uneven scale and a rotation together: undoing them in the wrong order would give
  // another point, which a plainer transform could hide.
  child->rect().sizeDelta = {100, 100};
  child->rect().anchoredPosition = {50, 0};
  child->rect().localScale = {2, 1, 1};
  child->rect().localEulerAngles = {0, 0, 30};
  Vector2 local{-20, 35};
  Vector3 world = RectTransform::LocalToWorld(*child).MultiplyPoint({local.x, local.y, 0});
  Vector2 back;
  // An ASSERT, because there is no point to compare if the conversion reports failure.
  ASSERT_TRUE(RectTransform::ScreenPointToLocalPoint(*child, {world.x, world.y}, back));
  ExpectNear(back, local, "local");
}

}  // namespace
