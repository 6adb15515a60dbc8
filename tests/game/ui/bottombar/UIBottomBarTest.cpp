#include "game/ui/bottombar/UIBottomBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/alarm/AlarmManager.h"
#include "game/data/prank/PrankData.h"
#include "tests/game/ui/bottombar/BottomBarFixture.h"

namespace {

using UIBottomBarTest = BottomBarFixture;

TEST_F(UIBottomBarTest, BatteryLevelFillsTheBarGreenAboveAQuarter) {
  struct Case {
    uint8_t level;
    float fill;
    std::string sprite;
  };
  const std::vector<Case> cases = {{0, 0.0f, "StatusBar/BatteryFillRed"},
                                   {64, 0.25f, "StatusBar/BatteryFillRed"},
                                   {65, 65.0f / 256.0f, "StatusBar/BatteryFillGreen"},
                                   {255, 0.99609375f, "StatusBar/BatteryFillGreen"}};
  Send(GameEventIDs::BTLEDissconnect);
  ASSERT_FALSE(Visible(*battery));
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.level));
    UpdateBatteryLevelArgs args(c.level);
    Send(GameEventIDs::UpdateBatteryLevel, &args);
    EXPECT_TRUE(Visible(*battery));
    ASSERT_TRUE(Visible(*battery->imageBar));
    EXPECT_FLOAT_EQ(battery->imageBar->fillAmount(), c.fill);
    EXPECT_EQ(battery->imageBar->sprite()->name, c.sprite);
  }
}

// The poll asks at once and then every 60 s; hiding the bar pauses it, showing it again
// resumes it one period later (the pairing screen hides the bar on every frame it shows).
TEST_F(UIBottomBarTest, BatteryIsPolledEverySixtySecondsWhileTheBarShows) {
  EXPECT_FALSE(Visible(*battery->imageBar));
  EXPECT_EQ(Count("RequestBatteryLevel"), 1);
  RunFor(59.9);
  EXPECT_EQ(Count("RequestBatteryLevel"), 1);
  RunFor(0.2);
  EXPECT_EQ(Count("Check battery"), 1);
  EXPECT_EQ(Count("RequestBatteryLevel"), 2);
  RunFor(60);
  EXPECT_EQ(Count("RequestBatteryLevel"), 3);

  Send(GameEventIDs::HideBottomBar);
  RunFor(130);
  EXPECT_EQ(Count("RequestBatteryLevel"), 3);
  Send(GameEventIDs::ShowBottomBar);
  RunFor(59.9);
  EXPECT_EQ(Count("RequestBatteryLevel"), 3);
  RunFor(0.2);
  EXPECT_EQ(Count("RequestBatteryLevel"), 4);
  RunFor(60);
  EXPECT_EQ(Count("RequestBatteryLevel"), 5);
}

TEST_F(UIBottomBarTest, ConnectionEventsSwitchTheHeadAndShowTheBattery) {
  EXPECT_EQ(Icon(*head), "StatusBar/HeadOff");
  Send(GameEventIDs::BTLEConnected);
  EXPECT_EQ(Icon(*head), "StatusBar/HeadOn");
  EXPECT_TRUE(Visible(*battery));
  UpdateBatteryLevelArgs level(90);
  Send(GameEventIDs::UpdateBatteryLevel, &level);
  ASSERT_TRUE(Visible(*battery->imageBar));
  Send(GameEventIDs::BTLEDissconnect);
  EXPECT_EQ(Icon(*head), "StatusBar/HeadOff");
  EXPECT_FALSE(Visible(*battery));
  Send(GameEventIDs::BTLEConnected);
  EXPECT_TRUE(Visible(*battery));
  EXPECT_FALSE(Visible(*battery->imageBar)) << "a lost toy's level is not shown again before a new report";
}

// A toy that is connected but has not accepted this phone on this link still needs the
// pairing flow: only a connected, authenticated toy keeps the tap on the current screen.
TEST_F(UIBottomBarTest, HeadTapOpensThePairingFlowUnlessTheToyIsConnectedAndAccepted) {
  Tap(*head);
  EXPECT_EQ(ui->currentMenu(), SubMenus::BLESettings);
  EXPECT_EQ(Effects(), std::vector<std::string>{"Sfx/MenuTap"});

  ui->GotoSubMenu(SubMenus::Home);
  Discover();
  RunUntilConnected();
  Tap(*head);
  EXPECT_EQ(ui->currentMenu(), SubMenus::BLESettings) << "connected, not authenticated";

  ui->GotoSubMenu(SubMenus::Home);
  const std::vector<uint8_t> accepted = {0x04, 0x01};
  manager->SendAuthenticationRequest(0);
  Deliver([&] { ble.onData(ToyAddress, std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC), accepted); });
  ASSERT_TRUE(manager->IsAuthenticated());
  Tap(*head);
  EXPECT_EQ(ui->currentMenu(), SubMenus::Home);
  EXPECT_EQ(Effects(), (std::vector<std::string>{"Sfx/MenuTap", "Sfx/MenuTap"}));
}

TEST_F(UIBottomBarTest, AlarmTapOpensTheAlarmScreen) {
  AlarmManager::instance().SetAlarm(true, 5);
  engine_.RunFrame();
  Tap(*alarm);
  EXPECT_EQ(ui->currentMenu(), SubMenus::Alarm);
  EXPECT_EQ(Effects(), std::vector<std::string>{"Sfx/MenuTap"});
}

// The countdown of an alarm with 2 minutes left hides the button and sends AlarmOff once, at
// 120 s; the button shows again with the next alarm.
TEST_F(UIBottomBarTest, AlarmCountdownHidesTheButtonAndSendsAlarmOffOnce) {
  EXPECT_FALSE(Visible(*alarm));
  AlarmManager::instance().SetAlarm(true, 2);
  engine_.RunFrame();
  EXPECT_TRUE(Visible(*alarm));
  EXPECT_EQ(Icon(*alarm), "StatusBar/AlarmOn");
  EXPECT_EQ(Count("Hide alarm in 120"), 1);
  RunFor(119.9);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(Visible(*alarm));
  RunFor(0.2);
  EXPECT_EQ(sent, std::vector<std::string>{"AlarmOff"});
  EXPECT_FALSE(Visible(*alarm));
  EXPECT_TRUE(AlarmManager::instance().alarmData.active);  // the bar only stops showing it
  RunFor(200);
  EXPECT_EQ(sent.size(), 1u);

  AlarmManager::instance().SetAlarm(true, 1);
  engine_.RunFrame();
  EXPECT_TRUE(Visible(*alarm));
}

TEST_F(UIBottomBarTest, AnotherAlarmChangeRestartsTheCountdownAndSwitchingOffCancelsIt) {
  AlarmManager::instance().SetAlarm(true, 2);
  RunFor(60);
  AlarmManager::instance().SetAlarm(true, 3);  // 180 s from now
  RunFor(179.8);
  EXPECT_TRUE(sent.empty());
  RunFor(0.3);
  EXPECT_EQ(sent, std::vector<std::string>{"AlarmOff"});

  sent.clear();
  AlarmManager::instance().SetAlarm(true, 1);
  RunFor(30);
  AlarmManager::instance().SetAlarm(false, 0);
  engine_.RunFrame();
  EXPECT_FALSE(Visible(*alarm));
  EXPECT_EQ(Icon(*alarm), "StatusBar/AlarmOff");
  RunFor(60);
  EXPECT_TRUE(sent.empty());
}

// Hiding and showing the bar keeps every icon, but ends the alarm countdown for good.
TEST_F(UIBottomBarTest, HideAndShowKeepTheIconsAndEndTheCountdown) {
  Send(GameEventIDs::BTLEConnected);
  AlarmManager::instance().SetAlarm(true, 1);
  UpdateToyModeArgs night(BLEConstants::Modes::Nighttime);
  Send(GameEventIDs::UpdateToyMode, &night);

  Send(GameEventIDs::HideBottomBar);
  EXPECT_FALSE(barNode->activeSelf());
  Send(GameEventIDs::ShowBottomBar);
  EXPECT_TRUE(barNode->activeSelf());
  EXPECT_EQ(bar->imageBG->sprite()->name, "StatusBar/BarBackground");
  EXPECT_EQ(Icon(*head), "StatusBar/HeadOn");
  EXPECT_EQ(Icon(*alarm), "StatusBar/AlarmOn");
  EXPECT_TRUE(Visible(*alarm));
  EXPECT_EQ(Icon(*mode), "StatusBar/ModeNight");
  EXPECT_TRUE(Visible(*mode));
  RunFor(61);
  EXPECT_TRUE(sent.empty());
}

// The mode and prank indicators follow the toy's mode reports.
TEST_F(UIBottomBarTest, ModeAndPrankIndicatorsFollowTheToysMode) {
  struct Case {
    BLEConstants::Modes mode;
    bool modeShown;
    std::string modeIcon;
    bool prankShown;
  };
  const std::vector<Case> cases = {
      {BLEConstants::Modes::Party, true, "StatusBar/ModeParty", false},
      {BLEConstants::Modes::Nighttime, true, "StatusBar/ModeNight", false},
      {BLEConstants::Modes::Default, false, "StatusBar/ModeParty", false},
      {BLEConstants::Modes::Fridge, false, "StatusBar/ModeParty", true},
      {BLEConstants::Modes::Custom, false, "StatusBar/ModeParty", true},
      {BLEConstants::Modes::Bathroom, false, "StatusBar/ModeParty", true},
      {BLEConstants::Modes::WhatModeIsThis, false, "StatusBar/ModeParty", false},
  };
  EXPECT_FALSE(Visible(*mode));
  EXPECT_FALSE(Visible(*prank));
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.mode));
    UpdateToyModeArgs args(c.mode);
    Send(GameEventIDs::UpdateToyMode, &args);
    EXPECT_EQ(Visible(*mode), c.modeShown);
    EXPECT_EQ(Icon(*mode), c.modeIcon);
    EXPECT_EQ(Visible(*prank), c.prankShown);
    EXPECT_EQ(Icon(*prank), c.prankShown ? "StatusBar/PrankOn" : "StatusBar/PrankOff");
  }
}

// A tap on the prank button opens the detail screen on the prank the toy runs, or on none.
TEST_F(UIBottomBarTest, PrankTapSelectsTheRunningPrank) {
  UpdateToyModeArgs fridge(BLEConstants::Modes::Fridge);
  Send(GameEventIDs::UpdateToyMode, &fridge);
  ui->GotoSubMenu(SubMenus::Home);
  sent.clear();
  Effects();
  Tap(*prank);
  EXPECT_EQ(ui->currentMenu(), SubMenus::PrankDetail);
  const std::string name = PrankManager::instance().premadePranks()->pranks[2]->prankName;
  EXPECT_EQ(sent, std::vector<std::string>{"SelectPrank " + name + " 0"});
  EXPECT_EQ(Effects(), std::vector<std::string>{"Sfx/MenuTap"});

  // As a scene without hideIfOff on the prank button has it: shown with no prank running.
  UpdateToyModeArgs party(BLEConstants::Modes::Party);
  Send(GameEventIDs::UpdateToyMode, &party);
  prank->node().SetActive(true);
  sent.clear();
  Tap(*prank);
  EXPECT_EQ(ui->currentMenu(), SubMenus::PrankDetail);
  EXPECT_EQ(sent, std::vector<std::string>{"SelectPrank none 0"});
}

}  // namespace
