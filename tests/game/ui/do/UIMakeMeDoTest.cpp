#include "game/ui/do/UIMakeMeDo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/AppComposition.h"
#include "game/comms/ToyCommands.h"
#include "game/data/prank/PrankData.h"
#include "game/data/prank/PrankManager.h"
#include "game/ui/UIActivity.h"
#include "game/ui/UIButtonRotation.h"
#include "game/ui/UIListController.h"
#include "game/ui/UIManager.h"
#include "game/ui/do/UIMode.h"
#include "game/ui/do/UIRecentPrankButton.h"
#include "tests/game/comms/BLEManagerFixture.h"
#include "tests/game/ui/bottombar/RecordedEffects.h"

namespace {

// The Make Me Do screen and the mode screen from their prefabs and plain Home and PrankDetail
// screens in a screen manager, with a connected scripted toy. The prank lists are not loaded
// yet; Load() loads them and runs the screen manager's load step. SelectPrank and ShowBottomBar
// are recorded in `sent`, the effects played in `effects`.
class UIMakeMeDoTest : public BLEManagerFixture {
 protected:
  void SetUp() override {
    BLEManagerFixture::SetUp();
    PrankManager::ResetInstanceForTests();
    AppComposition::RegisterTypes();
    const char* source = std::getenv("DODA_SOURCE_DIR");
    engine::Resources::SetRoot(std::string(source ? source : ".") + "/assets");
    engine::Random::InitState(3);
    effects = std::make_unique<RecordedEffects>(
        engine_, std::vector<SoundEffects>{SoundEffects::SBTap, SoundEffects::MainMenuTap, SoundEffects::Night,
                                           SoundEffects::Party, SoundEffects::RoteryMenu});
    for (GameEventIDs id : {GameEventIDs::SelectPrank, GameEventIDs::ShowBottomBar}) {
      EventManager::instance().AddListener(id, GameEventCallback(this, "do " + ToString(id), [this, id](const GameEventArgs* a) {
        std::string line = ToString(id);
        if (auto* select = dynamic_cast<const SelectPrankArgs*>(a)) {
          line += " " + (select->prank ? select->prank->prankName : std::string("none")) + " " +
                  std::to_string(select->prankIndex);
        }
        sent.push_back(line);
      }));
    }

    engine::Node* canvas = engine_.CreateNode("Canvas");
    canvas->rect().StretchToParent();
    ui = engine_.CreateNode("UIManager")->AddComponent<UIManager>();
    for (SubMenus slot : {SubMenus::Home, SubMenus::PrankDetail}) {
      engine::Node* node = canvas->CreateChild(ToString(slot));
      node->rect().StretchToParent();
      ui->subMenus[slot] = node->AddComponent<UIActivity>();
    }
    screen = Place<UIMakeMeDo>(canvas, "Screens/MakeMeDo");
    mode = Place<UIMode>(canvas, "Screens/Mode");
    ASSERT_TRUE(screen && mode);
    ui->subMenus[SubMenus::MakeMeDo] = screen;
    ui->subMenus[SubMenus::Mode] = mode;
    Connect();
    RunFor(0.5);
  }

  void TearDown() override {
    effects.reset();
    PrankManager::ResetInstanceForTests();
    engine::Resources::Clear();
    BLEManagerFixture::TearDown();
  }

  template <class T>
  T* Place(engine::Node* parent, const std::string& prefab) {
    engine::Node* copy = engine::Resources::Instantiate(prefab, parent);
    EXPECT_NE(copy, nullptr) << prefab;
    return copy ? copy->GetComponent<T>() : nullptr;
  }

  // The prank lists built and every screen initialised, as the home screen's loading does.
  void Load() {
    PrankManager::instance().LoadPrankData();
    ui->Load();
  }
  // Switches to Make Me Do and lets the slide end.
  void ShowScreen() {
    ui->GotoSubMenu(SubMenus::MakeMeDo);
    RunFor(0.5);
  }
  void Press(const engine::Ref<engine::Button>& button) {
    ASSERT_TRUE(button);
    button->Press();
    engine_.RunFrame();
  }

  // The clips the toy was asked to play since write `from`.
  std::vector<int> Played(std::size_t from) const {
    std::vector<int> out;
    for (std::size_t i = from; i < ble.writes.size(); ++i) {
      const auto& bytes = ble.writes[i].bytes;
      if (bytes.size() == 4 && bytes[0] == ToyCommands::PlaySequence(HLSequences::e_HLS_PrankMode_01)[0]) {
        out.push_back(bytes[2] | (bytes[3] << 8));
      }
    }
    return out;
  }

  PrankData& Premade(int i) const { return *PrankManager::instance().premadePranks()->pranks[i]; }
  PrankData& Custom(int i) const { return *PrankManager::instance().customPranks()->pranks[i]; }
  UIButtonRotation& Carousel() const { return *screen->premadeRot; }
  std::string RecentName(int i) const {
    auto* entry = screen->recentList->GetMarker<UIRecentPrankButton>(i);
    return entry ? entry->textName->text() : "(none)";
  }

  engine::TweenManager tweens_{engine_};
  UIManager* ui = nullptr;
  UIMakeMeDo* screen = nullptr;
  UIMode* mode = nullptr;
  std::vector<std::string> sent;
  std::unique_ptr<RecordedEffects> effects;
};

// Shown before the lists have loaded the carousel stays empty; the next showing fills it, and
// later showings never fill it again. Every showing shows the status bar.
TEST_F(UIMakeMeDoTest, CarouselIsFilledAtTheFirstShowingAfterLoadingAndOnlyThen) {
  ShowScreen();
  EXPECT_FALSE(screen->initialised());
  EXPECT_TRUE(Carousel().panels.empty());
  EXPECT_EQ(sent, std::vector<std::string>{"ShowBottomBar"});

  ui->GotoSubMenu(SubMenus::Home);
  RunFor(0.5);
  PrankManager::instance().LoadPrankData();
  ShowScreen();
  ASSERT_TRUE(screen->initialised());
  ASSERT_EQ(Carousel().panels.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Carousel().panels[i], Premade(i).bannerImage);
    EXPECT_EQ(Carousel().labels[i], Premade(i).prankName);
  }
  EXPECT_EQ(Carousel().imageBackground->sprite(), Premade(0).bannerImage);

  ui->GotoSubMenu(SubMenus::Home);
  RunFor(0.5);
  ShowScreen();
  EXPECT_EQ(Carousel().panels.size(), 4u);
  EXPECT_EQ(Carousel().labels.size(), 4u);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "ShowBottomBar"), 3);
}

TEST_F(UIMakeMeDoTest, APremadeListWithAMissingThirdEntryShowsTwoPanels) {
  PrankManager::instance().LoadPrankData();
  PrankManager::instance().premadePranks()->pranks[2] = nullptr;
  ui->Load();
  ASSERT_TRUE(screen->initialised());
  EXPECT_EQ(Carousel().panels.size(), 2u);
  EXPECT_EQ(Carousel().labels.size(), 2u);
}

// A tap on the carousel opens the detail screen on that premade prank and plays its taste.
TEST_F(UIMakeMeDoTest, CarouselTapSelectsThePremadePrankAndPlaysItsTaste) {
  Load();
  ShowScreen();
  sent.clear();
  effects->Played();
  const std::size_t from = ble.writes.size();
  ASSERT_TRUE(Carousel().callback);
  Carousel().callback(1);
  engine_.RunFrame();
  EXPECT_EQ(ui->currentMenu(), SubMenus::PrankDetail);
  EXPECT_EQ(sent, std::vector<std::string>{"SelectPrank " + Premade(1).prankName + " 1"});
  EXPECT_TRUE(Logged("Selected premade 1"));
  EXPECT_EQ(effects->Played(), std::vector<std::string>{"Sfx/SBTap"});
  EXPECT_EQ(Played(from), std::vector<int>{static_cast<int>(Premade(1).sequence)});
}

// Each tap on the custom button selects custom prank 0 and plays 485, 486 or 489, drawn afresh.
TEST_F(UIMakeMeDoTest, CustomButtonSelectsCustomPrankZeroWithARandomTaste) {
  Load();
  ShowScreen();
  sent.clear();
  effects->Played();
  const std::size_t from = ble.writes.size();
  Press(screen->buttonCustom);
  EXPECT_EQ(ui->currentMenu(), SubMenus::PrankDetail);
  EXPECT_EQ(sent, std::vector<std::string>{"SelectPrank " + Custom(0).prankName + " 0"});
  EXPECT_TRUE(Logged("Selected Custom 0"));
  EXPECT_EQ(effects->Played(), std::vector<std::string>{"Sfx/SBTap"});
  for (int i = 0; i < 29; ++i) screen->ChooseCustomPrank(0);
  const std::vector<int> played = Played(from);
  ASSERT_EQ(played.size(), 30u);
  EXPECT_EQ(std::set<int>(played.begin(), played.end()), (std::set<int>{485, 486, 489}));
}

TEST_F(UIMakeMeDoTest, ModeAndHomeButtons) {
  Load();
  struct Case {
    engine::Ref<engine::Button> UIMakeMeDo::*button;
    SubMenus screen;
    std::string sound;
    UIMode::Mode mode;  // the mode screen's mode afterwards
  };
  const std::vector<Case> cases = {
      {&UIMakeMeDo::buttonNightMode, SubMenus::Mode, "Sfx/Night", UIMode::Mode::Night},
      {&UIMakeMeDo::buttonPartyMode, SubMenus::Mode, "Sfx/Party", UIMode::Mode::Party},
      {&UIMakeMeDo::buttonHome, SubMenus::Home, "Sfx/MainMenuTap", UIMode::Mode::Party}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    ShowScreen();
    effects->Played();
    Press(screen->*c.button);
    EXPECT_EQ(ui->currentMenu(), c.screen);
    EXPECT_EQ(effects->Played(), std::vector<std::string>{c.sound});
    EXPECT_EQ(mode->mode(), c.mode);
  }
}

// The recent list follows the activations, newest first, and a tap opens the detail screen on
// that recent record.
TEST_F(UIMakeMeDoTest, RecentListFollowsActivationsAndSelectsTheRecentRecord) {
  Load();
  ShowScreen();
  EXPECT_EQ(screen->recentList->Count(), 0);
  Premade(0).ToggleActive(true);
  ASSERT_EQ(screen->recentList->Count(), 1);
  EXPECT_EQ(RecentName(0), Premade(0).prankName);
  Custom(1).ToggleActive(true);
  ASSERT_EQ(screen->recentList->Count(), 2);
  EXPECT_EQ(RecentName(0), Custom(1).prankName);
  EXPECT_EQ(RecentName(1), Premade(0).prankName);

  ui->GotoSubMenu(SubMenus::Home);
  RunFor(0.5);
  ShowScreen();
  EXPECT_EQ(screen->recentList->Count(), 2);

  sent.clear();
  auto* entry = screen->recentList->GetMarker<UIRecentPrankButton>(1);
  ASSERT_NE(entry, nullptr);
  Press(entry->button);
  EXPECT_EQ(ui->currentMenu(), SubMenus::PrankDetail);
  PrankData* recent = PrankManager::instance().recentPranks()->pranks[1].get();
  EXPECT_EQ(sent, std::vector<std::string>{"SelectPrank " + recent->prankName + " 1"});
  EXPECT_TRUE(Logged("Selected Recent 1"));
}

}  // namespace
