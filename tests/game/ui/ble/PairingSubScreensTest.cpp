#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "game/ui/ble/UIBLEAuth.h"
#include "game/ui/ble/UIBLEINFTUE.h"
#include "tests/game/ui/ble/PairingFixture.h"

namespace {

using PairingSubScreensTest = PairingFixture;

// Shown, hidden and shown again within 10 s: two requests, one ShowAuthWait 10 s after the
// second showing.
TEST_F(PairingSubScreensTest, AuthenticationWaitRestartsOnEveryShowing) {
  RadioOn();
  ShowPairing();
  FindAndConnect();
  UIBLEAuth& auth = *pairing->uIBLEAuth;
  // The toy refused the check: the authentication wait shows (and the check's timeout is over).
  pairing->SwitchPairingState(UIBLESettings::PairingState::AUTH_STATE);
  ASSERT_TRUE(auth.node().activeInHierarchy());
  RunFor(4);
  auth.Hide();
  auth.Show();
  const double second = engine::Time::time();
  EXPECT_EQ(ble.WriteTimes(Request()).size(), 2u);
  while (sent.empty() && engine::Time::time() < second + 12) engine_.RunFrame();
  EXPECT_NEAR(engine::Time::time() - second, 10, 0.02);
  RunFor(5);
  EXPECT_EQ(sent, std::vector<std::string>{"ShowAuthWait"});
}

// The countdown sends FTUEOver countdownTime seconds after its last start; the debris cycles
// draw lifetimes from 1 to 3 s, pictures from the list and grow towards maxScaleDebris.
TEST_F(PairingSubScreensTest, CountdownRestartsAndDebrisCycles) {
  RadioOn();
  ShowPairing();
  using State = UIBLESettings::PairingState;
  UIBLEINFTUE& ftue = *pairing->uIBLEINFTUE;
  pairing->SwitchPairingState(State::IN_FTUE);
  ASSERT_TRUE(Visible(&ftue));
  RunFor(6);
  pairing->SwitchPairingState(State::IN_FTUE);
  const double restart = engine::Time::time();
  ASSERT_EQ(ftue.times().size(), 2 * ftue.imagesDebris.size());
  RunFor(0.9);  // every first cycle lives at least 1 s, so each picture is still growing
  for (std::size_t i = 0; i < ftue.imagesDebris.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(ftue.times()[i], 1.0f);
    EXPECT_LE(ftue.times()[i], 3.0f);
    const engine::Image& image = *ftue.imagesDebris[i];
    EXPECT_NE(std::find(ftue.debrisImages.begin(), ftue.debrisImages.end(), image.sprite()), ftue.debrisImages.end());
    EXPECT_GT(image.node().rect().localScale.x, 0.0f);
    EXPECT_LE(image.node().rect().localScale.x, ftue.maxScaleDebris + 1e-4f);
  }
  while (sent.empty() && engine::Time::time() < restart + 14) engine_.RunFrame();
  EXPECT_NEAR(engine::Time::time() - restart, 13, 0.02);
  EXPECT_EQ(sent, std::vector<std::string>{"FTUEOver"});

  // Hidden during a countdown: no FTUEOver. Without debris images the countdown still runs.
  sent.clear();
  pairing->SwitchPairingState(State::IN_FTUE);
  RunFor(2);
  pairing->SwitchPairingState(State::NO_TOY_STATE);
  RunFor(14);
  EXPECT_TRUE(sent.empty());
  // The debris stop with it: no unseen picture keeps turning (and keeping the app awake).
  for (auto& image : ftue.imagesDebris) {
    EXPECT_FALSE(engine::Tween::IsTweening(image->node()));
    EXPECT_FALSE(engine::Tween::IsTweening(*image));
  }
  ftue.imagesDebris.clear();
  pairing->SwitchPairingState(State::IN_FTUE);
  RunFor(13.1);
  EXPECT_EQ(sent, std::vector<std::string>{"FTUEOver"});
}

// The toy-lost OK starts a search through the button path.
TEST_F(PairingSubScreensTest, ToyLostOkSendsStartConnect) {
  RadioOn();
  ShowPairing();
  pairing->SwitchPairingState(UIBLESettings::PairingState::DISCONNECTED_STATE);
  engine_.RunFrame();
  const int scans = ble.Count("Scan");
  pairing->uIBLEToyDissconnect->buttonDissconnectOK->Press();
  EXPECT_TRUE(Logged("BTLEStartConnect"));
  EXPECT_EQ(State(), UIBLESettings::PairingState::DETECTING_STATE);
  EXPECT_EQ(ble.Count("Scan"), scans + 1);
}

}  // namespace
