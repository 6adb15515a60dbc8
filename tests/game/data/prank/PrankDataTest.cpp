/*
 * Checks the life of a PrankData record: its defaults, copying, creation as a custom prank and
 * reset. The trigger flags and preview images sit behind shared pointers, so a copied record sees
 * later edits of its source. Reset depends on prankType, with a custom record getting its name and
 * options back and a premade one only its repeat option. The tests that build names need a
 * language loaded, which the second fixture provides.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/data/prank/PrankData.h"
#include "tests/game/localization/LocalizationFixture.h"

namespace {

TEST(PrankDataTest, NewRecordDefaults) {
  PrankData p;
  EXPECT_TRUE(p.prankName.empty());
  EXPECT_EQ(p.prankCustomSequence, PrankCustomSequenceTypes::Outbursts);
  EXPECT_EQ(p.repeatOption, PrankRepeatOptions::ThreeTime);
  // Stops the test here if the pointer is null, as the next lines dereference it.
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
  // Compares the pointers, not the flags, which are equal in both records.
  EXPECT_NE(p.when, q.when);
}

TEST(PrankDataTest, RepeatCount) {
  struct Case {
    int option;
    int count;
  };
  // The option is a position in a list, not the count itself: 3 means five times and 4 means ten.
  // Values outside 0 to 4, such as 7 and -1, count as one.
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
  const engine::Sprite banner{"Banner", "banner.png", {}};
  // The record stores only a pointer, so the sprite has to outlive its use through either record.
  source.bannerImage = &banner;
  source.sequence = HLSequences::e_HLS_PrankMode_03;
  source.index = 2;
  source.blePrankMode = BLEConstants::Modes::Fridge;
  source.active = true;

  PrankData copy;
  // These two fields get values that differ from the source, so the checks below can tell whether
  // Copy left them alone.
  copy.prankCopy = "own copy";
  copy.index = 5;
  copy.Copy(source);
  EXPECT_EQ(copy.prankName, "Fridge");
  EXPECT_EQ(copy.repeatOption, PrankRepeatOptions::TenTime);
  EXPECT_EQ(copy.prankType, PrankType::Custom);
  EXPECT_EQ(copy.bannerImage, source.bannerImage);
  EXPECT_EQ(copy.prankCopy, "own copy");
  EXPECT_EQ(copy.index, 5);
  // The source's sequence, mode and active flag are not taken over, so a copy can't stand in for
  // the original when starting a prank.
  EXPECT_EQ(copy.sequence, static_cast<HLSequences>(0));
  EXPECT_EQ(copy.blePrankMode, BLEConstants::Modes::Default);
  EXPECT_FALSE(copy.active);

  (*source.when)[PrankWhen::Noise] = true;
  // Changing the source after the copy shows that both records share one flag array and one image
  // list. Code that needs independent triggers must give the copy its own.
  source.previewImages->push_back(source.bannerImage);
  EXPECT_TRUE((*copy.when)[PrankWhen::Noise]);
  EXPECT_EQ(copy.previewImages->size(), 1u);
}

// Custom records take their names from the current language.
class PrankDataResetTest : public LocalizationFixture {
 protected:
  void SetUp() override {
    LocalizationFixture::SetUp();
    // The placeholder appears twice so that the tests notice if only the first one is replaced.
    AddLanguage("English").strings[LocalizationKeys::ID_Custom_Prank_Default_Name] = "My Prank $VALUE ($VALUE)";
    MakeManager();
  }
};

TEST_F(PrankDataResetTest, CreateCustomNumbersTheRecordsFromOne) {
  for (int index : {0, 1, 2}) {
    PrankData prank;
    (*prank.when)[PrankWhen::Noise] = true;
    // The record starts with edits that differ from the custom defaults, so the checks below prove
    // that CreateCustom overwrites them.
    prank.repeatOption = PrankRepeatOptions::TenTime;
    PrankData& made = prank.CreateCustom(index);
    // CreateCustom fills the record it is called on and returns a reference to it, not a new
    // record.
    EXPECT_EQ(&made, &prank);
    // The index counts from 0 but the name from 1, so index 2 gives "My Prank 3 (3)".
    const std::string n = std::to_string(index + 1);
    EXPECT_EQ(prank.prankName, "My Prank " + n + " (" + n + ")");
    EXPECT_EQ(prank.prankType, PrankType::Custom);
    EXPECT_EQ(prank.index, index);
    EXPECT_EQ(prank.blePrankMode, BLEConstants::Modes::Custom);
    EXPECT_EQ(prank.prankCustomSequence, PrankCustomSequenceTypes::Outbursts);
    EXPECT_EQ(prank.repeatOption, PrankRepeatOptions::ThreeTime);
    EXPECT_TRUE((*prank.when)[PrankWhen::LightChange]);
    EXPECT_FALSE((*prank.when)[PrankWhen::Noise]);
    EXPECT_FALSE((*prank.when)[PrankWhen::Movement]);
  }
}

TEST_F(PrankDataResetTest, ResetOfACustomRecordRestoresItsEditsButKeepsTheRest) {
  PrankData prank;
  prank.CreateCustom(1);
  prank.prankName = "Renamed";
  prank.prankCustomSequence = PrankCustomSequenceTypes::Insults;
  prank.repeatOption = PrankRepeatOptions::OneTime;
  (*prank.when)[PrankWhen::LightChange] = false;
  (*prank.when)[PrankWhen::Movement] = true;
  prank.prankCopy = "kept";
  prank.active = true;
  // Keeps the flag array from before the reset, so that its identity can be compared afterwards.
  auto triggers = prank.when;

  prank.Reset();
  // The name is built again from the stored index, 1, which is why the index has to survive the
  // reset.
  EXPECT_EQ(prank.prankName, "My Prank 2 (2)");
  EXPECT_EQ(prank.prankCustomSequence, PrankCustomSequenceTypes::Outbursts);
  EXPECT_EQ(prank.repeatOption, PrankRepeatOptions::ThreeTime);
  EXPECT_TRUE((*prank.when)[PrankWhen::LightChange]);
  EXPECT_FALSE((*prank.when)[PrankWhen::Movement]);
  EXPECT_EQ(prank.when, triggers);  // reset in place: copies sharing the flags see it
  EXPECT_EQ(prank.prankCopy, "kept");
  EXPECT_TRUE(prank.active);
  EXPECT_EQ(prank.index, 1);
}

TEST_F(PrankDataResetTest, ResetOfAPremadeRecordOnlyResetsTheRepeatOption) {
  // A new record is premade by default, which sends Reset down its shorter path.
  PrankData prank;
  prank.prankName = "Bathroom";
  prank.repeatOption = PrankRepeatOptions::FiveTime;
  prank.prankCustomSequence = PrankCustomSequenceTypes::Jokes;
  (*prank.when)[PrankWhen::Noise] = true;
  prank.Reset();
  EXPECT_EQ(prank.repeatOption, PrankRepeatOptions::ThreeTime);
  EXPECT_EQ(prank.prankName, "Bathroom");
  EXPECT_EQ(prank.prankCustomSequence, PrankCustomSequenceTypes::Jokes);
  EXPECT_TRUE((*prank.when)[PrankWhen::Noise]);
  // The light trigger, which a custom reset would switch on, stays off here.
  EXPECT_FALSE((*prank.when)[PrankWhen::LightChange]);
}

}  // namespace
