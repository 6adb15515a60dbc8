#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/comms/HLSequences.h"
#include "tests/game/ui/do/PrankScreensFixture.h"

namespace {

class UIModeTest : public PrankScreensFixture {
 protected:
  // The Make Me Do screen's way in: the mode prepared, then the screen shown.
  void Open(UIMode::Mode mode) {
    modeScreen->SetMode(mode);
    screens->GotoSubMenu(SubMenus::Mode);
    RunFor(0.5);
  }
  void TurnOn() { modeScreen->toggleOn->SetIsOn(true); }
  void EndButton() { inProgress->buttonCancelPrank->onClick.Invoke(); }
  std::string Alarm() const { return Hex(ToyCommands::SetAlarmTime(0, 0)); }
  std::string Default() const { return Hex(ToyCommands::StartMode(BLEConstants::Modes::Default, 255)); }
  // Asked after every stop: the toy's answer says what it runs now.
  std::string ModeRequest() const { return Hex(ToyCommands::RequestCurrentMode()); }

  struct Case {
    UIMode::Mode mode;
    BLEConstants::Modes toyMode;
    HLSequences intro;
    int minutes;
    LocalizationKeys message;
    LocalizationKeys button;
    std::string activate;
    std::string deactivate;
  };
  static std::vector<Case> Cases() {
    return {{UIMode::Mode::Party, BLEConstants::Modes::Party, HLSequences::e_HLS_Party_Intro_01, 180,
             LocalizationKeys::ID_PartyModeProgess, LocalizationKeys::ID_EndParty, "Sfx/PartyModeActivate",
             "Sfx/PartyModeDeactivate"},
            {UIMode::Mode::Night, BLEConstants::Modes::Nighttime, HLSequences::e_HLS_Night_Intro_01, 720,
             LocalizationKeys::ID_NightModeInProgess, LocalizationKeys::ID_EndNight, "Sfx/NightModeActivate",
             "Sfx/NightModeDeactivate"}};
  }
};

// On: the alarm cleared and the intro at once, the in-progress screen, and 5 s later the toy
// leaves app mode and 0.06 s after that starts the mode; the end button then returns the toy to
// Default and shows the mode screen with Off selected.
TEST_F(UIModeTest, OnPlaysTheIntroAndStartsTheModeFiveSecondsLater) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(ToString(c.mode));
    Open(c.mode);
    Effects();
    const std::size_t from = ble.writes.size();
    const double t0 = Now();
    TurnOn();
    EXPECT_EQ(Effects(), std::vector<std::string>{c.activate});
    EXPECT_EQ(screens->currentMenu(), SubMenus::PrankInProgress);
    EXPECT_EQ(inProgress->mode(), c.toyMode);
    EXPECT_EQ(inProgress->textMessage->text(), Localized(c.message));
    EXPECT_EQ(inProgress->textCancelButton->text(), Localized(c.button));
    RunFor(6.0);
    EXPECT_TRUE(Logged("START MODE " + ToString(c.mode)));
    ExpectTraffic(SentSince(from, t0), {{Alarm(), 0},
                                        {Hex(ToyCommands::PlaySequence(c.intro)), 0},
                                        {Hex(ToyCommands::LeaveAppMode()), 5.0},
                                        {Hex(ToyCommands::StartMode(c.toyMode, c.minutes)), 5.06}});

    const std::size_t before = ble.writes.size();
    EndButton();
    EXPECT_TRUE(Logged("On cancel " + ToString(c.toyMode)));
    EXPECT_EQ(Effects(), std::vector<std::string>{c.deactivate});
    RunFor(0.5);
    EXPECT_EQ(screens->currentMenu(), SubMenus::Mode);
    EXPECT_TRUE(Visible(SubMenus::Mode));
    EXPECT_FALSE(Visible(SubMenus::PrankInProgress));
    EXPECT_TRUE(modeScreen->toggleOff->isOn());
    EXPECT_FALSE(modeScreen->toggleOn->isOn());
    EXPECT_EQ(modeScreen->textOff->color(), modeScreen->colorToggleOn);
    EXPECT_EQ(modeScreen->textOn->color(), engine::Color::black());
    // Only the cancel sends Default: the Off toggle shown selected by SetMode sends nothing.
    ExpectTraffic(SentSince(before, Now() - 0.5), {{Default(), 0}, {ModeRequest(), 0}});
    EXPECT_TRUE(manager->disableBabbleBack);
  }
}

TEST_F(UIModeTest, EndedBeforeFiveSecondsTheModeIsNeverStarted) {
  Open(UIMode::Mode::Party);
  const std::size_t from = ble.writes.size();
  const double t0 = Now();
  TurnOn();
  RunFor(3.0);
  EndButton();
  RunFor(5.0);
  ExpectTraffic(SentSince(from, t0), {{Alarm(), 0},
                                      {Hex(ToyCommands::PlaySequence(HLSequences::e_HLS_Party_Intro_01)), 0},
                                      {Default(), 3.0},
                                      {ModeRequest(), 3.0}});
  EXPECT_FALSE(Logged("START MODE Party"));
  EXPECT_EQ(screens->currentMenu(), SubMenus::Mode);
}

// A Default report while the start still waits tells of the time before the start (the toy
// runs nothing yet): the in-progress screen stays and the mode starts. After the start the
// same report ends it, and nothing is sent back.
TEST_F(UIModeTest, ADefaultReportBeforeTheStartLeavesItAlone) {
  Open(UIMode::Mode::Night);
  const std::size_t from = ble.writes.size();
  const double t0 = Now();
  TurnOn();
  RunFor(2.0);
  Report(BLEConstants::Modes::Default);
  EXPECT_EQ(screens->currentMenu(), SubMenus::PrankInProgress);
  EXPECT_EQ(inProgress->mode(), BLEConstants::Modes::Nighttime);
  RunFor(4.0);
  ExpectTraffic(SentSince(from, t0), {{Alarm(), 0},
                                      {Hex(ToyCommands::PlaySequence(HLSequences::e_HLS_Night_Intro_01)), 0},
                                      {Hex(ToyCommands::LeaveAppMode()), 5.0},
                                      {Hex(ToyCommands::StartMode(BLEConstants::Modes::Nighttime, 720)), 5.06}});

  const std::size_t end = ble.writes.size();
  Report(BLEConstants::Modes::Default);
  EXPECT_TRUE(Logged("On cancel Nighttime"));
  RunFor(0.5);
  EXPECT_EQ(screens->currentMenu(), SubMenus::Mode);
  ExpectTraffic(SentSince(end, Now() - 0.5), {});
}

// Successive activations walk through the intros and wrap: the 18th night activation and the
// 21st party activation play the first intro again.
TEST_F(UIModeTest, IntroCursorsWalkAndWrap) {
  struct Walk {
    UIMode::Mode mode;
    HLSequences first;
    HLSequences last;
  };
  for (Walk w : {Walk{UIMode::Mode::Night, HLSequences::e_HLS_Night_Intro_01, HLSequences::e_HLS_Night_Intro_20},
                 Walk{UIMode::Mode::Party, HLSequences::e_HLS_Party_Intro_01, HLSequences::e_HLS_Party_Intro_24}}) {
    SCOPED_TRACE(ToString(w.mode));
    std::vector<std::string> played, expected;
    for (int id = static_cast<int>(w.first); id <= static_cast<int>(w.last); ++id) {
      expected.push_back(Hex(ToyCommands::PlaySequence(static_cast<HLSequences>(id))));
    }
    expected.push_back(Hex(ToyCommands::PlaySequence(w.first)));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      Open(w.mode);
      const std::size_t from = ble.writes.size();
      TurnOn();
      ASSERT_GE(ble.writes.size(), from + 2);
      played.push_back(Hex(ble.writes[from + 1].bytes));
    }
    EXPECT_EQ(played, expected);
  }
}

TEST_F(UIModeTest, SetModeShowsTheModeAndCancelsAPendingStart) {
  Open(UIMode::Mode::Night);
  EXPECT_EQ(modeScreen->textTitle->text(), Localized(LocalizationKeys::ID_NightModeTitle));
  EXPECT_EQ(modeScreen->textDesc->text(), Localized(LocalizationKeys::ID_NightModeDesc));
  EXPECT_EQ(modeScreen->imageMode->sprite(), modeScreen->spriteNightMode);
  TurnOn();
  RunFor(2.0);
  const std::size_t from = ble.writes.size();
  modeScreen->SetMode(UIMode::Mode::Party);
  RunFor(5.0);
  EXPECT_EQ(modeScreen->textTitle->text(), Localized(LocalizationKeys::ID_PartyModeTitle));
  EXPECT_EQ(modeScreen->imageMode->sprite(), modeScreen->spritePartyMode);
  // Nothing at all: neither the leave-app-mode nor the night start follow, and showing Off
  // selected does not tell the toy to stop.
  ExpectTraffic(SentSince(from, Now() - 5.0), {});
  EXPECT_TRUE(modeScreen->toggleOff->isOn());
  EXPECT_FALSE(modeScreen->toggleOn->isOn());
}

}  // namespace
