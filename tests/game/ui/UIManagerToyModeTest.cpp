/*
 * Feeds a screen manager mode reports from a scripted toy and checks which screen it shows, which
 * prank it arms and what it passes on. Report sends a two-byte notification through the radio
 * fake, and recording fakes in the manager's slots keep the calls that result. The later tests
 * cover the watch that CheckMode starts: it listens for UpdateToyMode and, if nothing arrives for
 * about five seconds, tells the pairing screen once that the toy is lost. Expectations on
 * listeners, writes and mode requests compare with a count taken earlier in the test, because
 * setup already connects the toy.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/serialization/RecordRegistry.h"
#include "engine/tween/TweenManager.h"
#include "game/data/prank/PrankData.h"
#include "game/data/prank/PrankManager.h"
#include "game/data/prank/PranksList.h"
#include "game/ui/IUIBLESettings.h"
#include "game/ui/IUIMode.h"
#include "game/ui/IUIPrankInProgress.h"
#include "game/ui/UIActivity.h"
#include "game/ui/UIManager.h"
#include "tests/game/comms/BLEManagerFixture.h"

namespace {

// UIBase lets the fake sit in a subMenus slot, while the interface receives the call under test.
// Calls are appended rather than overwritten, so a repeated or missing SetMode shows up in the
// comparison.
class FakeInProgress : public UIBase, public IUIPrankInProgress {
  DODA_COMPONENT(FakeInProgress)

 public:
  void SetMode(BLEConstants::Modes mode) override { modes.push_back(mode); }
  std::vector<BLEConstants::Modes> modes;
};

class FakeMode : public UIBase, public IUIMode {
  DODA_COMPONENT(FakeMode)

 public:
  void SetMode(Mode mode) override { modes.push_back(mode); }
  std::vector<Mode> modes;
};

class FakePairing : public UIBase, public IUIBLESettings {
  DODA_COMPONENT(FakePairing)

 public:
  void ToyDisconnected() override { ++lost; }
  // Returning false declines the report, leaving the manager to act on it. That is the case
  // throughout these tests, since holds stays false; a declined report is not recorded in held.
  bool HoldToyReport(BLEConstants::Modes mode, bool lostWhileBusy) override {
    if (!holds) return false;
    held.emplace_back(mode, lostWhileBusy);
    return true;
  }
  int lost = 0;
  bool holds = false;
  std::vector<std::pair<BLEConstants::Modes, bool>> held;
};

// The screen manager over Home, Mode, PrankInProgress and the pairing screen, the prank lists
// loaded from the app's assets, and a connected scripted toy.
class UIManagerToyModeTest : public BLEManagerFixture {
 protected:
  void SetUp() override {
    BLEManagerFixture::SetUp();
    // The prank manager is a singleton and the tests change its pranks' active flags, so it is
    // reset here and again in TearDown to keep one test's state out of the next.
    PrankManager::ResetInstanceForTests();
    engine::RecordRegistry::Register<PrankData>();
    engine::RecordRegistry::Register<PranksList>();
    // Without the variable the assets are looked up under the working directory, so the tests must
    // then run from the source root.
    const char* source = std::getenv("DODA_SOURCE_DIR");
    engine::Resources::SetRoot(std::string(source ? source : ".") + "/assets");
    engine::Node* canvas = engine_.CreateNode("Canvas");
    screens = engine_.CreateNode("UIManager")->AddComponent<UIManager>();
    screens->subMenus[SubMenus::Home] = canvas->CreateChild("Home")->AddComponent<UIActivity>();
    modeScreen = canvas->CreateChild("Mode")->AddComponent<FakeMode>();
    screens->subMenus[SubMenus::Mode] = modeScreen;
    inProgress = canvas->CreateChild("PrankInProgress")->AddComponent<FakeInProgress>();
    screens->subMenus[SubMenus::PrankInProgress] = inProgress;
    pairing = canvas->CreateChild("BLESettings")->AddComponent<FakePairing>();
    screens->subMenus[SubMenus::BLESettings] = pairing;
    EventManager::instance().AddListener(
        GameEventIDs::SelectPrank, GameEventCallback(this, "select", [this](const GameEventArgs* a) {
          auto* args = static_cast<const SelectPrankArgs*>(a);
          selected.push_back(args->prank);
          selectedIndex.push_back(args->prankIndex);
        }));
    // Needs the record types registered and the resource root set above, because the lists come
    // from the asset files.
    PrankManager::instance().LoadPrankData();
    Connect();
    RunFor(0.5);
  }

  void TearDown() override {
    PrankManager::ResetInstanceForTests();
    engine::Resources::Clear();
    BLEManagerFixture::TearDown();
  }

  void Report(uint8_t mode) {
    const std::vector<uint8_t> bytes{0x1A, mode};
    Deliver([this, bytes] { ble.onData(ToyAddress, std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC), bytes); });
  }
  int ModeRequests() const { return static_cast<int>(ble.WriteTimes({0x1A}).size()); }

  // Built from engine_, a base class member, which already exists when this initializer runs.
  engine::TweenManager tweens_{engine_};
  UIManager* screens = nullptr;
  FakeMode* modeScreen = nullptr;
  FakeInProgress* inProgress = nullptr;
  FakePairing* pairing = nullptr;
  std::vector<PrankData*> selected;
  std::vector<int> selectedIndex;
};

TEST_F(UIManagerToyModeTest, APrankTheToyRunsIsArmedSelectedAndShown) {
  struct Case {
    uint8_t mode;
    bool custom;
    int position;
  };
  // Each case pairs a mode number with the prank's place in its list: mode 6 is entry 3 of the
  // premade list, mode 8 is entry 0 of the custom one.
  for (Case c : {Case{2, false, 2}, Case{6, false, 3}, Case{8, true, 0}}) {
    const auto mode = static_cast<BLEConstants::Modes>(c.mode);
    SCOPED_TRACE(ToString(mode));
    // The previous case left PrankInProgress up, and a report is handled differently there, so
    // each case starts from Home with the slide finished.
    screens->GotoSubMenu(SubMenus::Home);
    RunFor(0.5);
    // Set to the opposite of the expected result, as is prank->active below, so that the checks
    // prove the report made the change.
    manager->disableBabbleBack = true;
    selected.clear();
    inProgress->modes.clear();
    PranksList* list = c.custom ? PrankManager::instance().customPranks() : PrankManager::instance().premadePranks();
    PrankData* prank = list->pranks[c.position].get();
    prank->active = false;
    std::size_t writes = ble.writes.size();

    Report(c.mode);
    EXPECT_TRUE(prank->active);
    EXPECT_EQ(selected, std::vector<PrankData*>{prank});
    // The event carries index 0 whatever the prank's place in the list: mode 2 selects entry 2 and
    // still sends 0.
    EXPECT_EQ(selectedIndex.back(), 0);
    EXPECT_EQ(screens->currentMenu(), SubMenus::PrankInProgress);
    EXPECT_TRUE(inProgress->node().activeSelf());
    EXPECT_EQ(inProgress->modes, std::vector<BLEConstants::Modes>{mode});
    EXPECT_FALSE(manager->disableBabbleBack);
    EXPECT_TRUE(Logged("UIMAN OnUpdateToyMode: " + ToString(mode)));
    // Nothing is sent to the toy: it already runs the prank.
    EXPECT_EQ(ble.writes.size(), writes);
  }
}

// The same report reaches two screens in two enums: 5 is Night for the mode screen and Nighttime
// for the prank-in-progress screen.
TEST_F(UIManagerToyModeTest, PartyAndNightPrepareTheModeScreen) {
  Report(4);
  Report(5);
  EXPECT_EQ(modeScreen->modes, (std::vector<IUIMode::Mode>{IUIMode::Mode::Party}));
  EXPECT_EQ(inProgress->modes, (std::vector<BLEConstants::Modes>{BLEConstants::Modes::Party}));

  // The second report came while the prank-in-progress screen was up: that screen handles it.
  screens->GotoSubMenu(SubMenus::Home);
  RunFor(0.5);
  Report(5);
  EXPECT_EQ(modeScreen->modes, (std::vector<IUIMode::Mode>{IUIMode::Mode::Party, IUIMode::Mode::Night}));
  EXPECT_EQ(inProgress->modes.back(), BLEConstants::Modes::Nighttime);
}

TEST_F(UIManagerToyModeTest, DefaultModeChangesNothing) {
  // Starts true because a prank report would clear it; modes 0 and 7 must leave it alone.
  manager->disableBabbleBack = true;
  Report(0);
  Report(7);
  EXPECT_EQ(screens->currentMenu(), SubMenus::Home);
  EXPECT_TRUE(inProgress->modes.empty());
  EXPECT_TRUE(manager->disableBabbleBack);
  EXPECT_TRUE(selected.empty());
}

TEST_F(UIManagerToyModeTest, SilentToyAfterFocusIsReportedLostOnce) {
  const std::size_t listeners = EventManager::instance().ListenerCount(GameEventIDs::UpdateToyMode);
  int requests = ModeRequests();
  engine_.SetFocus(true);
  engine_.RunFrame();
  EXPECT_EQ(ModeRequests(), requests + 1);
  EXPECT_TRUE(Logged("A:CheckMode:True"));
  // 4.9 s and then 0.2 s bracket the five-second limit: no loss yet at the first check, one at the
  // second.
  RunFor(4.9);
  EXPECT_EQ(pairing->lost, 0);
  RunFor(0.2);
  EXPECT_EQ(pairing->lost, 1);
  EXPECT_EQ(EventManager::instance().ListenerCount(GameEventIDs::UpdateToyMode), listeners);
  // Longer than a whole further wait, so a watch that restarted itself would raise the count to 2.
  RunFor(6.0);
  EXPECT_EQ(pairing->lost, 1);
}

TEST_F(UIManagerToyModeTest, WatchEndsOnAReplyOrOnLostFocus) {
  const std::size_t listeners = EventManager::instance().ListenerCount(GameEventIDs::UpdateToyMode);
  screens->CheckMode(true);
  EXPECT_EQ(EventManager::instance().ListenerCount(GameEventIDs::UpdateToyMode), listeners + 1);
  RunFor(1.0);
  // Mode 0 changes no screen, yet it counts as a reply and removes the watch's listener.
  Report(0);
  EXPECT_EQ(EventManager::instance().ListenerCount(GameEventIDs::UpdateToyMode), listeners);
  RunFor(6.0);
  EXPECT_EQ(pairing->lost, 0);

  // The toy answers the link's own question (its battery), so the link itself is not lost.
  ble.answer = [](std::span<const uint8_t> data) -> std::vector<uint8_t> {
    // The empty check must come before data[0] is read. Only the battery question gets an answer,
    // so the mode request stays open and just the lost focus can end the watch.
    if (!data.empty() && data[0] == 0x22) return {0x22, 0xC8};
    return {};
  };
  screens->CheckMode(true);
  RunFor(1.0);
  engine_.SetFocus(false);
  RunFor(6.0);
  EXPECT_EQ(pairing->lost, 0);
  EXPECT_TRUE(Logged("A:CheckMode:False"));
  EXPECT_EQ(EventManager::instance().ListenerCount(GameEventIDs::UpdateToyMode), listeners);
}

TEST_F(UIManagerToyModeTest, NoToyNoWatch) {
  manager->StopBLEConnection();
  RunFor(2.0);
  // An assertion, since with the toy still connected the checks below would test the wrong case.
  ASSERT_FALSE(manager->IsConnectedToToy());
  const std::size_t listeners = EventManager::instance().ListenerCount(GameEventIDs::UpdateToyMode);
  screens->CheckMode(true);
  EXPECT_EQ(EventManager::instance().ListenerCount(GameEventIDs::UpdateToyMode), listeners);
  RunFor(6.0);
  // The counter is not cleared after the stop, so this also shows that a deliberate disconnect is
  // not reported as a loss.
  EXPECT_EQ(pairing->lost, 0);
}

// A connected toy lost by the link tells the pairing screen.
TEST_F(UIManagerToyModeTest, LostLinkTellsThePairingScreen) {
  Deliver([this] { ble.onDisconnect(ToyAddress); });
  EXPECT_EQ(pairing->lost, 1);
}

}  // namespace
