/*
 * Covers the prank list as a data record: counting its filled slots, building it from JSON,
 * reporting faulty entries and printing it. Null entries mean different things by stage. In memory
 * they are empty slots that end the count and survive printing, while in a record file they are
 * errors.
 */
#include "game/data/prank/PranksList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/serialization/BindContext.h"
#include "engine/serialization/FieldText.h"
#include "engine/serialization/RecordLoader.h"
#include "engine/serialization/RecordRegistry.h"
#include "game/GameStateTypes.h"

namespace {

// The count stops at the first null rather than counting all filled entries: two filled, one empty
// and two filled give 2, not 4. It therefore equals the number of pranks only while the list is
// filled from the front without gaps.
TEST(PranksListTest, CountsTheEntriesBeforeTheFirstEmptyOne) {
  struct Case {
    std::vector<bool> filled;
    int count;
  };
  const Case cases[] = {
      {{}, 0},
      {{true, true, true, true, true}, 5},
      {{true, true, false, true, true}, 2},
      {{false, true}, 0},
      {{true, false, false, false}, 1},
  };
  for (const Case& c : cases) {
    PranksList list;
    for (bool filled : c.filled) list.pranks.push_back(filled ? std::make_shared<PrankData>() : nullptr);
    EXPECT_EQ(list.GetNumberOfNonNullPranks(), c.count) << ::testing::PrintToString(c.filled);
  }
}

TEST(PranksListTest, RecordFileGivesEachPrankAsAnObject) {
  RegisterGameStateTypes();
  auto document = nlohmann::json::parse(R"({
    "record": "PranksList",
    "pranks": [
      {"prankName": "Bathroom", "prankCopy": "Boo!", "sequence": "e_HLS_Bath_Intro_01",
       "sayKey": "ID_PrankBathSay", "repeatOption": "FiveTime", "when": {"Noise": true, "Movement": true},
       "blePrankMode": "Bathroom"},
      {"prankName": "Bed", "when": [true, false, false]}
    ]})");
  // The context collects problems during the build, so its errors are taken and checked before the
  // record is used.
  engine::BindContext context("PremadePrankList.json", nullptr, false);
  auto record = engine::RecordLoader::Build(document, context);
  auto errors = context.TakeErrors();
  ASSERT_TRUE(errors.empty()) << errors.front().ToString();
  auto* list = dynamic_cast<PranksList*>(record.get());
  ASSERT_NE(list, nullptr);
  // Asserted, not just expected, because the entries are dereferenced below.
  ASSERT_EQ(list->GetNumberOfNonNullPranks(), 2);
  const PrankData& bath = *list->pranks[0];
  EXPECT_EQ(bath.prankName, "Bathroom");
  EXPECT_EQ(bath.prankCopy, "Boo!");
  EXPECT_EQ(bath.sequence, HLSequences::e_HLS_Bath_Intro_01);
  EXPECT_EQ(bath.sayKey, LocalizationKeys::ID_PrankBathSay);
  EXPECT_EQ(bath.repeatOption, PrankRepeatOptions::FiveTime);
  // In the object form, triggers that are not named are off: only Noise and Movement appear in the
  // text.
  EXPECT_FALSE((*bath.when)[PrankWhen::LightChange]);
  EXPECT_TRUE((*bath.when)[PrankWhen::Noise]);
  EXPECT_TRUE((*bath.when)[PrankWhen::Movement]);
  EXPECT_EQ(bath.blePrankMode, BLEConstants::Modes::Bathroom);
  // The text gives no prankType, so this is the value a record has when its file says nothing.
  EXPECT_EQ(bath.prankType, PrankType::Premade);
  // The array form goes by position, and its first place is LightChange.
  EXPECT_TRUE((*list->pranks[1]->when)[PrankWhen::LightChange]);
  EXPECT_NE(list->pranks[0]->when, list->pranks[1]->when);
}

// One bad entry does not end the build: all three problems come back in document order, each with
// a JSON pointer. The pointer goes as deep as the fault, to the field for a bad value, to the
// entry for a null, and to the trigger's name for an unknown one.
TEST(PranksListTest, BadEntriesAreReportedWithTheirPlace) {
  RegisterGameStateTypes();
  auto document = nlohmann::json::parse(R"({"record": "PranksList",
    "pranks": [{"prankName": "A", "repeatOption": "SevenTime"}, null, {"when": {"Smell": true}}]})");
  engine::BindContext context("PremadePrankList.json", nullptr, false);
  auto record = engine::RecordLoader::Build(document, context);
  auto errors = context.TakeErrors();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].pointer, "/pranks/0/repeatOption");
  EXPECT_EQ(errors[1].pointer, "/pranks/1");
  EXPECT_EQ(errors[2].pointer, "/pranks/2/when/Smell");
}

TEST(PranksListTest, PrintingAListLeavesItsEmptyEntriesEmpty) {
  PranksList list;
  list.pranks = {std::make_shared<PrankData>(), nullptr};
  // The printer gets a reference to the live vector, so creating a record just to print the null
  // slot would change the list itself.
  engine::FieldText::Print(engine::FieldRef::Of(list.pranks));
  EXPECT_EQ(list.pranks[1], nullptr);
}

}  // namespace
