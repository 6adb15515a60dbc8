/*
 * Checks arrays that have one slot for each value of an enum and can be indexed by the enum or by
 * a plain integer. New slots are false for flags and null for node references.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/comms/BLEConstants.h"
#include "game/data/prank/PrankWhen.h"
#include "game/utils/EnumeratedArrayBool.h"
#include "game/utils/EnumeratedArraySceneObject.h"
#include "game/utils/EnumeratedArrayTransform.h"
#include "game/utils/GameEventIDs.h"

using Korvane::Utils::EnumCountV;
using Korvane::Utils::EnumType;

// These stop the build when an enum gains or loses a value, since the arrays take their length
// from the same count.
static_assert(EnumCountV<PrankWhen> == 3);
static_assert(EnumCountV<GameEventIDs> == 17);
static_assert(EnumCountV<BLEConstants::Modes> == 9);

TEST(EnumeratedArraysTest, NewBoolArrayOverPrankWhenIsAllFalseAndIndexedByTrigger) {
  EnumeratedArrayBool when(EnumType<PrankWhen>{});
  ASSERT_EQ(when.Length(), 3);
  for (bool flag : when) EXPECT_FALSE(flag);
  when[PrankWhen::Movement] = true;
  // Movement has the value 2, so both ways of indexing reach the same slot.
  EXPECT_TRUE(when[2]);
  EXPECT_FALSE(when[PrankWhen::LightChange]);
  EXPECT_FALSE(when[PrankWhen::Noise]);
}

TEST(EnumeratedArraysTest, NodeArraysStartNullAndHoldReferences) {
  engine::Engine engine;
  EnumeratedArrayTransform stages(EnumType<PrankWhen>{});
  EnumeratedArraySceneObject panels(EnumType<BLEConstants::Modes>{});
  EXPECT_EQ(panels.Length(), 9);
  for (const auto& ref : stages) EXPECT_FALSE(ref);
  for (const auto& ref : panels) EXPECT_FALSE(ref);
  engine::Node* node = engine.CreateNode("Panel");
  panels[BLEConstants::Modes::Party] = node;
  // Party has the value 4; the slot refers to the node itself, not to a copy.
  EXPECT_EQ(panels[4].get(), node);
}
