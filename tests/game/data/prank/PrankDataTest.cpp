#include <gtest/gtest.h>

#include <memory>

#include "game/data/prank/PrankData.h"

namespace {

TEST(PrankDataTest, NewRecordDefaults) {
  PrankData p;
  EXPECT_TRUE(p.prankName.empty());
  EXPECT_EQ(p.prankCustomSequence, PrankCustomSequenceTypes::Outbursts);
  EXPECT_EQ(p.repeatOption, PrankRepeatOptions::ThreeTime);
  ASSERT_TRUE(p.when);
  EXPECT_EQ(p.when->Length(), 3);
  for (bool flag : *p.when) EXPECT_FALSE(flag);
  ASSERT_TRUE(p.previewImages);
  EXPECT_TRUE(p.previewImages->empty());
  EXPECT_EQ(p.prankType, PrankType::Premade);
  EXPECT_EQ(p.blePrankMode, BLEConstants::Modes::Default);
  EXPECT_FALSE(p.active);
  EXPECT_EQ(PrankData::PRANK_DURATION, 180);
  // Two records never share triggers unless one copied the other.
  PrankData q;
  EXPECT_NE(p.when, q.when);
}

TEST(PrankDataTest, RepeatCount) {
  struct Case {
    int option;
    int count;
  };
  for (Case c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 5}, Case{4, 10}, Case{7, 1}, Case{-1, 1}}) {
    PrankData p;
    p.repeatOption = static_cast<PrankRepeatOptions>(c.option);
    EXPECT_EQ(p.RepeatCount(), c.count) << c.option;
  }
}

TEST(PrankDataTest, CopyTakesItsSubsetAndSharesTriggersAndPreviews) {
  PrankData source;
  source.prankName = "Fridge";
  source.prankCopy = "source copy";
  source.repeatOption = PrankRepeatOptions::TenTime;
  source.prankType = PrankType::Custom;
  source.bannerImage = std::make_shared<engine::Sprite>(engine::Sprite{"Banner", "banner.png", {}});
  source.sequence = HLSequences::e_HLS_PrankMode_03;
  source.index = 2;
  source.blePrankMode = BLEConstants::Modes::Fridge;
  source.active = true;

  PrankData copy;
  copy.prankCopy = "own copy";
  copy.index = 5;
  copy.Copy(source);
  EXPECT_EQ(copy.prankName, "Fridge");
  EXPECT_EQ(copy.repeatOption, PrankRepeatOptions::TenTime);
  EXPECT_EQ(copy.prankType, PrankType::Custom);
  EXPECT_EQ(copy.bannerImage, source.bannerImage);
  EXPECT_EQ(copy.prankCopy, "own copy");
  EXPECT_EQ(copy.index, 5);
  EXPECT_EQ(copy.sequence, static_cast<HLSequences>(0));
  EXPECT_EQ(copy.blePrankMode, BLEConstants::Modes::Default);
  EXPECT_FALSE(copy.active);

  (*source.when)[PrankWhen::Noise] = true;
  source.previewImages->push_back(source.bannerImage);
  EXPECT_TRUE((*copy.when)[PrankWhen::Noise]);
  EXPECT_EQ(copy.previewImages->size(), 1u);
}

}  // namespace
