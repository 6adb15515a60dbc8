/*
 * Checks the small helpers: reading and formatting text, chance rolls, searching a node tree,
 * resizing lists and geometry. Most tests run a table of inputs against exact results, so the
 * tables also record the odd cases. The geometry tests place an origin and a target carrying a
 * capsule in a scene and ask whether the target lies in a cone or on a segment's path; the
 * distance to a line is tested on bare vectors.
 */
#include "game/utils/Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "game/utils/CharacterCapsule.h"
#include "game/utils/ListExtension.h"
#include "game/utils/MathUtils.h"

namespace {

using engine::Node;
using engine::Vector3;

TEST(UtilsTest, ReadsAVectorFromItsText) {
  EXPECT_EQ(Utils::Vector3FromString("(1.5,2,-3)"), (Vector3{1.5f, 2, -3}));
  // Spaces after the commas and exponents are accepted: -1e2 reads as -100.
  EXPECT_EQ(Utils::Vector3FromString("(0.25, -1e2, 7)"), (Vector3{0.25f, -100, 7}));
  EXPECT_EQ(Utils::Vector3FromString("(1,x,2)"), (Vector3{1, 0, 2})) << "a bad piece reads as 0";
  // A missing third part reads as 0, like a bad one.
  EXPECT_EQ(Utils::Vector3FromString("(1,2)"), (Vector3{1, 2, 0}));
  EXPECT_EQ(Utils::IncreaseVectorY({1, 2, 3}, 0.5f), (Vector3{1, 2.5f, 3}));
}

// The keys keep their brackets and come in the order of the text. Empty brackets count as a key
// too.
TEST(UtilsTest, FindsTheBracketedKeys) {
  struct Case {
    const char* input;
    std::vector<std::string> keys;
  } cases[] = {
      {"Hello [NAME], you have [COUNT] pranks", {"[NAME]", "[COUNT]"}},
      {"no keys here", {}},
      {"[A][B]", {"[A]", "[B]"}},
      {"[]", {"[]"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Utils::FindReplaceKeys(c.input), c.keys) << c.input;
}

// In the short form, times below 60 have two decimals and longer ones are minutes:seconds, cut to
// whole seconds and without a leading zero: 65.9 gives 1:5 and 600 gives 10:0. A negative time is
// below 60 however large it is, so -1234.5 keeps its decimals. The verbose form has one decimal
// and stays in seconds, as 1,234.6 shows.
TEST(UtilsTest, FormatsTimes) {
  struct Case {
    float time;
    bool verbose;
    const char* text;
  } cases[] = {
      {59.99f, false, "59.99"}, {3, false, "3.00"},    {61, false, "1:1"},          {65.9f, false, "1:5"},
      {600, false, "10:0"},     {-1234.5f, false, "-1,234.50"}, {3, true, "3.0 seconds"}, {1234.56f, true, "1,234.6 seconds"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utils::FormatTime(c.time, c.verbose), c.text) << c.time;
  EXPECT_EQ(Utils::FormatTime(std::numeric_limits<float>::quiet_NaN(), false), "NaN");
}

TEST(UtilsTest, RollChanceSucceedsValuePlusOneTimesInAHundred) {
  // A fixed seed makes the rolls repeat from run to run, so the bounds below cannot fail now and
  // then.
  engine::Random::InitState(11);
  struct Case {
    int value;
    // Bounds for the wins in 10000 rolls. A value of 0 wins about 1 in 100, so around 100 times;
    // 50 wins 51 in 100, around 5100 times. From 99 up each roll wins, and at -1 none does.
    int low, high;
  } cases[] = {{-1, 0, 0}, {0, 30, 200}, {50, 4600, 5600}, {99, 10000, 10000}, {150, 10000, 10000}};
  for (const Case& c : cases) {
    int wins = 0;
    for (int i = 0; i < 10000; ++i) wins += Utils::RollChance(c.value) ? 1 : 0;
    EXPECT_GE(wins, c.low) << c.value;
    EXPECT_LE(wins, c.high) << c.value;
  }
  EXPECT_FALSE(Utils::RollChance(-0.5f));
  EXPECT_TRUE(Utils::RollChance(99.0f));
}

TEST(UtilsTest, SearchForChildTakesTheRootThenEarlierSubtreesFirst) {
  engine::Engine engine;
  Node* root = engine.CreateNode("Target");
  EXPECT_EQ(Utils::SearchForChild(root, "Target"), root);

  Node* top = engine.CreateNode("Top");
  Node* first = engine.CreateNode("First", top);
  // Lies two levels down, under Inner and First, while the other Target is a direct child of Top.
  // A search level by level would find that one first; this one goes to the bottom of each child
  // before the next.
  Node* deep = engine.CreateNode("Target", engine.CreateNode("Inner", first));
  engine.CreateNode("Target", top);
  EXPECT_EQ(Utils::SearchForChild(top, "Target"), deep) << "inside child 0 before the later sibling";
  EXPECT_EQ(Utils::SearchForChildObj(top, "Inner"), deep->parent());
  EXPECT_EQ(Utils::SearchForChild(top, "Missing"), nullptr);
  EXPECT_EQ(Utils::SearchForChild(top, "target"), nullptr) << "names match exactly";
}

TEST(UtilsTest, ResizeCutsOrPadsAList) {
  std::vector<int> list{1, 2, 3, 4, 5};
  ListExtension::Resize(list, 3, 9);
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
  ListExtension::Resize(list, 5, 9);
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 9, 9}));
  // The length already fits, so nothing changes and the fill value 0 is not used.
  ListExtension::Resize(list, 5, 0);
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 9, 9}));
}

class MathUtilsTest : public ::testing::Test {
 public:
  MathUtilsTest() {
    origin = engine.CreateNode("Eye");
    target = engine.CreateNode("Target");
    capsule = target->AddComponent<CharacterCapsule>();
    capsule->radius = 1;
  }
  // Places a top node at a world position (screen pixels; the depth is the local z).
  void Place(Node* n, Vector3 p) {
    // With both anchors on the same corner, anchoredPosition counts from that corner and does not
    // depend on the parent's size.
    n->rect().anchorMin = n->rect().anchorMax = {0, 0};
    n->rect().anchoredPosition = {p.x, p.y};
    n->rect().localZ = p.z;
  }
  engine::Engine engine;
  Node* origin;
  Node* target;
  CharacterCapsule* capsule;
};

TEST_F(MathUtilsTest, TheConeIsTheOriginsForwardAxisWithinTheArc) {
  Place(origin, {0, 0, 0});
  // Starts at a value that no distance can have, so the check below shows that the call wrote to
  // it.
  float distance = -1;
  Place(target, {0, 0, 10});  // straight ahead on the forward (z) axis
  // The direction points along x, away from the target, and the range of 1 is shorter than the
  // distance of 10, yet the target is found.
  EXPECT_TRUE(MathUtils::GetDistanceInCone(*origin, {1, 0, 0}, 10, 1, target, false, distance))
      << "dir and maxRange take no part";
  EXPECT_FLOAT_EQ(distance, 10);
  EXPECT_TRUE(MathUtils::GetDistanceInCone(*origin, {}, 10, 0, target, true, distance));
  EXPECT_FLOAT_EQ(distance, 9) << "less the capsule's radius";

  Place(target, {10, 0, 10});  // 45 degrees off the axis
  // The arc is measured from the axis to one side: 45 degrees is outside 30 but inside 50. If 50
  // were the full width, the limit would be 25 and the next check would fail. On a miss the
  // distance is set to 0.
  EXPECT_FALSE(MathUtils::GetDistanceInCone(*origin, {}, 30, 100, target, false, distance));
  EXPECT_EQ(distance, 0);
  EXPECT_TRUE(MathUtils::ObjectInCone(*origin, {}, 50, 100, target, false));
  // Unlike GetDistanceInCone, this one respects the range: the target is sqrt(10*10 + 10*10) =
  // 14.14 away, just over 14.
  EXPECT_FALSE(MathUtils::ObjectInCone(*origin, {}, 50, 14, target, false)) << "14.14 away";
  EXPECT_FALSE(MathUtils::ObjectInCone(*origin, {}, 50, 100, nullptr, false));
}

// The circle has its centre at (10, 0) and radius 1, so it crosses the x axis at 9 and 11. A
// segment hits when at least one crossing lies on it: 0 to 10 contains 9, 0 to 8.5 contains
// neither, and 9.5 to 10.5 fits between the two.
TEST_F(MathUtilsTest, ASegmentMeetsTheCircleOnlyWhenItReachesIt) {
  Place(target, {10, 0, 0});
  struct Case {
    engine::Vector2 from, to;
    bool hits;
  } cases[] = {
      {{0, 0}, {10, 0}, true},        // ends inside
      {{0, 0}, {8.5f, 0}, false},     // stops short
      {{0, 0}, {20, 0}, true},        // goes through
      {{0, 5}, {20, 5}, false},       // passes by
      {{9.5f, 0}, {10.5f, 0}, false},  // wholly inside: neither crossing lies on the segment
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MathUtils::TestCollisionLineSegment(c.from, c.to, *capsule), c.hits)
        << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
  }
}

TEST(MathUtilsLineTest, DistanceToALineIgnoresHeight) {
  // The point is 50 up and the line climbs to 9, but in the x-z plane the line runs along z = 0
  // and the point is at z = 3.
  EXPECT_DOUBLE_EQ(MathUtils::DistanceFromPointToLine({0, 50, 3}, {-1, 0, 0}, {1, 9, 0}), 3);
  // The line is x = z, so the distance is |3 - 4| / sqrt(2) = sqrt(0.5). The nearest point (3.5,
  // 3.5) lies beyond the end (2, 2), so the line counts as endless and not as a segment.
  EXPECT_DOUBLE_EQ(MathUtils::DistanceFromPointToLine({3, 0, 4}, {0, 0, 0}, {2, 0, 2}), std::sqrt(0.5));
}

}  // namespace
