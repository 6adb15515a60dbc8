#include <gtest/gtest.h>

#include <vector>

#include "tests/game/ui/do/PrankScreensFixture.h"

namespace {

class UIPrankInProgressTest : public PrankScreensFixture {
 protected:
  void SetUp() override {
    PrankScreensFixture::SetUp();
    EventManager::instance().AddListener(
        GameEventIDs::SelectPrank, GameEventCallback(this, "select", [this](const GameEventArgs* a) {
          selected.push_back(static_cast<const SelectPrankArgs*>(a)->prank);
        }));
  }
  std::vector<PrankData*> selected;
};

// The toy reporting Default while a premade prank runs ends the screen on that prank's detail
// screen, and nothing is sent to the toy.
TEST_F(UIPrankInProgressTest, DefaultReportEndsAPremadePrankOnItsDetailScreen) {
  struct Case {
    BLEConstants::Modes mode;
    int position;
  };
  for (Case c : {Case{BLEConstants::Modes::Bathroom, 0}, Case{BLEConstants::Modes::Bed, 1},
                 Case{BLEConstants::Modes::Fridge, 2}, Case{BLEConstants::Modes::Captive, 3}}) {
    SCOPED_TRACE(ToString(c.mode));
    screens->GotoSubMenu(SubMenus::Home);
    RunFor(0.5);
    Report(c.mode);  // the screen manager shows the prank the toy runs
    RunFor(0.5);
    ASSERT_EQ(screens->currentMenu(), SubMenus::PrankInProgress);
    EXPECT_EQ(inProgress->textMessage->text(), Localized(LocalizationKeys::ID_PrankInProgess));
    EXPECT_EQ(inProgress->textCancelButton->text(), Localized(LocalizationKeys::ID_EndPrank));
    selected.clear();
    const std::size_t from = ble.writes.size();

    Report(BLEConstants::Modes::Default);
    EXPECT_TRUE(Logged("PIP OnUpdateToyMode: Default"));
    EXPECT_EQ(screens->currentMenu(), SubMenus::PrankDetail);
    EXPECT_EQ(selected, std::vector<PrankData*>{&Premade(c.position)});
    EXPECT_EQ(detail->prankData(), &Premade(c.position));
    EXPECT_EQ(detail->textHeader->text(), Premade(c.position).prankName);
    EXPECT_FALSE(Premade(c.position).active);
    EXPECT_EQ(inProgress->mode(), BLEConstants::Modes::Default);
    RunFor(0.5);
    EXPECT_TRUE(SentSince(from, 0).empty()) << Describe(SentSince(from, 0));
  }
}

// A custom prank ended by the end button tells the toy to go back to Default and shows custom
// prank 0; a second end (the toy's report) is ignored.
TEST_F(UIPrankInProgressTest, EndButtonEndsACustomPrankOnce) {
  Report(BLEConstants::Modes::Custom);
  RunFor(0.5);
  selected.clear();
  const std::size_t from = ble.writes.size();
  inProgress->buttonCancelPrank->onClick.Invoke();
  Report(BLEConstants::Modes::Default);
  RunFor(0.5);
  EXPECT_EQ(screens->currentMenu(), SubMenus::PrankDetail);
  EXPECT_EQ(selected, std::vector<PrankData*>{&Custom(0)});
  EXPECT_EQ(detail->textHeader->text(), Custom(0).prankName) << "the detail is headed by the prank's own name";
  ExpectTraffic(SentSince(from, Now() - 0.5 - 1.0 / 60),
                {{Hex(ToyCommands::StartMode(BLEConstants::Modes::Default, 255)), 0},
                 {Hex(ToyCommands::RequestCurrentMode()), 0}});
  EXPECT_TRUE(manager->disableBabbleBack);
}

// The mode requests start 15 s after the screen is shown and repeat every second while it is;
// reports other than Default keep the screen; hiding it stops the requests.
TEST_F(UIPrankInProgressTest, ModeIsPolledEverySecondFrom15Seconds) {
  const std::size_t from = ble.writes.size();
  const double t0 = Now();
  screens->ShowPrankModeInProgress(BLEConstants::Modes::Fridge);
  EXPECT_TRUE(Logged("Check modes PIP"));
  EXPECT_FALSE(manager->disableBabbleBack);
  RunFor(14.9);
  EXPECT_TRUE(SentSince(from, t0).empty()) << Describe(SentSince(from, t0));
  RunFor(3.0);
  const std::string request = Hex(ToyCommands::RequestCurrentMode());
  ExpectTraffic(SentSince(from, t0), {{request, 15.0}, {request, 16.0}, {request, 17.0}});
  Report(BLEConstants::Modes::Fridge);
  EXPECT_EQ(screens->currentMenu(), SubMenus::PrankInProgress);

  screens->GotoSubMenu(SubMenus::Home);
  RunFor(0.5);
  EXPECT_TRUE(manager->disableBabbleBack);
  const std::size_t after = ble.writes.size();
  RunFor(5.0);
  // No more mode polling (the link may ask this silent toy for its battery level).
  std::vector<Sent> polls = SentSince(after, 0);
  std::erase_if(polls, [&](const Sent& w) { return w.bytes != request; });
  EXPECT_TRUE(polls.empty()) << Describe(polls);
}

}  // namespace
