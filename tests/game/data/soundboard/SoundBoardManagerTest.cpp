/*
 * Covers two sources of sound board data. The manager's Load fills its list with numbered
 * placeholders and announces each load through the EventManager, whereas the asset SoundBoardList
 * holds the categories with real clip ids. The manager tests share two singletons, which the
 * fixture resets around each test; the asset test uses neither and sets its own resource root.
 */
#include "game/data/soundboard/SoundBoardManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Random.h"
#include "game/GameStateTypes.h"
#include "game/comms/HLSequences.h"
#include "game/data/soundboard/SoundBoardList.h"
#include "game/localization/LocalizationKeys.h"
#include "game/utils/EventManager.h"

namespace {

class SoundBoardManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EventManager::ResetInstanceForTests();
    SoundBoardManager::ResetInstanceForTests();
  }
  // The listener added by the test captures a local counter by reference, so the event manager has
  // to be reset before another test can raise the event.
  void TearDown() override {
    EventManager::ResetInstanceForTests();
    SoundBoardManager::ResetInstanceForTests();
  }
};

TEST_F(SoundBoardManagerTest, LoadMakesFiftyPlaceholdersAndAnnouncesThem) {
  int loaded = 0;
  EventManager::instance().AddListener(GameEventIDs::SoundBoardLoaded,
                                       GameEventCallback(this, "loaded", [&](const GameEventArgs*) { ++loaded; }));
  // A fixed seed makes the random marks repeatable, so the check that some but not all entries are
  // marked cannot fail by chance.
  engine::Random::InitState(5);
  SoundBoardManager& board = SoundBoardManager::instance();
  EXPECT_FALSE(board.HasLoaded());
  board.Load();
  EXPECT_TRUE(board.HasLoaded());
  EXPECT_EQ(loaded, 1);
  ASSERT_EQ(board.sounds().size(), 50u);
  int marked = 0;
  for (int i = 0; i < 50; ++i) {
    const SoundBoardData& data = board.sounds()[static_cast<std::size_t>(i)];
    const std::string stem = "Test Data " + std::to_string(i);
    // The prefix alone would let "Test Data 10" pass for entry 1; the check of the tail catches
    // that, because the left-over "0" is not a '#'.
    ASSERT_TRUE(data.nameKey.starts_with(stem)) << data.nameKey;
    std::string tail = data.nameKey.substr(stem.size());
    // An unmarked name has an empty tail, which also gives npos and so passes.
    EXPECT_EQ(tail.find_first_not_of('#'), std::string::npos) << data.nameKey;
    EXPECT_LE(tail.size(), 9u);
    marked += !tail.empty();
    EXPECT_EQ(data.soundsIDs, std::vector<int32_t>{0});
  }
  EXPECT_GT(marked, 0);
  EXPECT_LT(marked, 50);

  board.Load();  // a second load appends another set
  EXPECT_EQ(board.sounds().size(), 100u);
  EXPECT_EQ(loaded, 2);
}

TEST(SoundBoardListTest, ShippedCategoriesHoldTheToysSoundBoardClips) {
  RegisterGameStateTypes();
  // Five steps up from this source file (soundboard, data, game, tests, source root) lead to the
  // assets without the environment variable.
  engine::Resources::SetRoot(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path().parent_path() /
                             "assets");
  auto loaded = engine::Resources::Load<SoundBoardList>("SoundBoardList");
  ASSERT_TRUE(loaded) << loaded.errors().front().ToString();
  // Maps each category's name key to the group word in its clip names and its number of clips. The
  // two can differ: ID_Selfies holds the PhotoVideo clips.
  const std::map<std::string, std::pair<std::string, std::size_t>> groups = {
      {"ID_Outbursts", {"Outbursts", 14}}, {"ID_Jokes", {"Jokes", 13}},     {"ID_Threats", {"Threats", 6}},
      {"ID_Insults", {"Insults", 6}},      {"ID_Greetings", {"Greetings", 12}}, {"ID_Goodbyes", {"Goodbyes", 11}},
      {"ID_Food", {"Food", 11}},           {"ID_Bedtime", {"Bedtime", 8}},  {"ID_News", {"News", 7}},
      {"ID_Alexa", {"Alexa", 9}},          {"ID_Selfies", {"PhotoVideo", 17}}};
  const auto& boards = loaded.value()->soundBoards;
  ASSERT_EQ(boards.size(), groups.size());
  for (const SoundBoardData& board : boards) {
    SCOPED_TRACE(board.nameKey);
    // The key has to exist in the localization table as well, or the category would have no text
    // to show.
    EXPECT_TRUE(LocalizationKeyFromName(board.nameKey));
    auto it = groups.find(board.nameKey);
    ASSERT_NE(it, groups.end());
    EXPECT_EQ(board.soundsIDs.size(), it->second.second);
    for (int32_t id : board.soundsIDs) {
      // The underscore after the group word makes the whole word match, not just its beginning.
      EXPECT_TRUE(ToString(static_cast<HLSequences>(id)).starts_with("e_HLS_SB_" + it->second.first + "_")) << id;
    }
  }
  engine::Resources::Clear();
}

}  // namespace
