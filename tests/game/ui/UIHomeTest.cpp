#include "game/ui/UIHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/korvane/BuildValues.h"
#include "game/ui/DeveloperMode.h"
#include "game/ui/UIMainMenuButton.h"
#include "engine/platform/PlayerPrefs.h"
#include "korvane/application/KorvaneApplication.h"
#include "tests/game/ui/MainSceneFixture.h"

namespace {

using Stage = UIHome::HomeMenuStages;

class UIHomeTest : public MainSceneFixture {
 protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    for (GameEventIDs id : {GameEventIDs::ShowBottomBar, GameEventIDs::HideBottomBar}) {
      EventManager::instance().AddListener(id, GameEventCallback(this, ToString(id), [this, id](const GameEventArgs*) {
                                             barEvents.push_back(ToString(id));
                                           }));
    }
    engine->RunFrame();  // the main scene is built at the end of this frame
    engine->RunFrame();  // its first frame
    home = static_cast<UIHome*>(ui()->GetSubMenu(SubMenus::Home));
    ASSERT_NE(home, nullptr);
  }

  bool StageShown(Stage stage) const { return home->stageMenus[stage]->activeSelf(); }
  bool BarShown() const { return engine->Find("Canvas/BottomBar")->activeSelf(); }

  UIHome* home = nullptr;
  std::vector<std::string> barEvents;
};

// The logo for 5 s with the bar hidden; loading for exactly 100 frames, whose rendered bar reads
// 0.01, 0.02 ... 0.99 and then 0; then the main stage with the bar shown and the pairing slot
// sliding in over Home.
TEST_F(UIHomeTest, ColdStartRunsLogoLoadingAndMain) {
  const double start = engine->time();
  EXPECT_EQ(home->currentState(), Stage::Korvane);
  EXPECT_TRUE(StageShown(Stage::Korvane));
  EXPECT_FALSE(StageShown(Stage::Loading));
  EXPECT_FALSE(StageShown(Stage::Main));
  ASSERT_EQ(barEvents.size(), 1u);
  EXPECT_EQ(barEvents[0], "HideBottomBar");
  EXPECT_FALSE(BarShown());
  EXPECT_TRUE(Korvane::Core::KorvaneApplication::instance().IsInitilized());
  EXPECT_EQ(home->textBuildVersion->text(), BuildValues::BUILD_VERSION);
  EXPECT_FALSE(home->textBuildVersion->node().activeSelf());
  EXPECT_FALSE(home->buttonDebug->node().activeSelf()) << "the toy debug screen's button waits for developer mode";

  std::vector<float> rendered;
  engine->hooks().render = [&] {
    if (home->currentState() == Stage::Loading) rendered.push_back(home->imageLoadingFillBar->fillAmount());
  };
  ASSERT_TRUE(RunUntil([&] { return home->currentState() != Stage::Korvane; }, 10));
  EXPECT_NEAR(engine->time() - start, 5.0, 1.5 / 60);
  EXPECT_EQ(home->currentState(), Stage::Loading);
  EXPECT_TRUE(StageShown(Stage::Loading));
  EXPECT_FALSE(StageShown(Stage::Korvane));
  EXPECT_EQ(home->textLoadStatus->text(), "Loading...");
  EXPECT_NE(PrankManager::instance().premadePranks(), nullptr);  // the game data is built
  EXPECT_TRUE(AlarmManager::instance().HasLoaded());
  EXPECT_TRUE(SoundBoardManager::instance().HasLoaded());
  EXPECT_EQ(barEvents.size(), 1u);
  EXPECT_FALSE(BarShown());

  ASSERT_TRUE(RunUntil([&] { return home->currentState() == Stage::Main; }, 5));
  ASSERT_EQ(rendered.size(), 100u);
  for (int i = 0; i < 99; ++i) EXPECT_NEAR(rendered[i], (i + 1) / 100.0f, 1e-5f) << "frame " << i;
  EXPECT_FLOAT_EQ(rendered[99], 0.0f);
  EXPECT_TRUE(StageShown(Stage::Main));
  EXPECT_FALSE(StageShown(Stage::Loading));
  ASSERT_EQ(barEvents.size(), 2u);
  EXPECT_EQ(barEvents[1], "ShowBottomBar");
  EXPECT_TRUE(BarShown());

  EXPECT_EQ(ui()->currentMenu(), SubMenus::BLESettings);
  EXPECT_TRUE(Visible(SubMenus::BLESettings));
  EXPECT_TRUE(Visible(SubMenus::Home));  // still sliding out to the left
  engine->RunFor(0.3);
  EXPECT_FALSE(Visible(SubMenus::Home));
  EXPECT_FLOAT_EQ(X(SubMenus::BLESettings), 0.0f);
}

// The intro plays once and the launch loop follows it; the main stage replaces it with the
// looped background music.
// The button to the toy debug screen shows in developer mode only: --developer for the run, or
// the stored preference; the home screen looks again each time it shows.
TEST_F(UIHomeTest, TheDebugButtonShowsInDeveloperModeOnly) {
  struct Case {
    bool forced;
    int preference;
    bool shown;
  };
  for (Case c : {Case{false, 0, false}, Case{true, 0, true}, Case{false, 1, true}, Case{false, 2, false}}) {
    DeveloperMode::SetForced(c.forced);
    engine::PlayerPrefs::SetInt(DeveloperMode::kPreference, c.preference);
    home->node().SetActive(false);
    home->node().SetActive(true);
    EXPECT_EQ(home->buttonDebug->node().activeSelf(), c.shown) << c.forced << " " << c.preference;
  }
  DeveloperMode::SetForced(false);
  engine::PlayerPrefs::DeleteKey(DeveloperMode::kPreference);
}

TEST_F(UIHomeTest, IntroThenLaunchLoopThenBackground) {
  EXPECT_EQ(Played("AudioMusic"), std::vector<std::string>{"Music/LaunchIntro loop=false"});
  ASSERT_TRUE(RunUntil([&] { return Played("AudioMusic").size() == 2; }, 5));
  EXPECT_EQ(Played("AudioMusic")[1], "Music/LuanchLoop loop=true");
  ASSERT_TRUE(RunUntil([&] { return home->currentState() == Stage::Main; }, 10));
  EXPECT_EQ(Played("AudioMusic"), (std::vector<std::string>{"Music/LaunchIntro loop=false",
                                                           "Music/LuanchLoop loop=true",
                                                           "Music/Background loop=true"}));
  engine->RunFor(20);  // the background loops on, nothing replaces it
  EXPECT_EQ(Played("AudioMusic").size(), 3u);
}

}  // namespace
