#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/localization/LocalizationLanguage.h"
#include "game/localization/LocalizationManager.h"
#include "tests/game/ui/ble/PairingFixture.h"

namespace {

using State = UIBLESettings::PairingState;
using Need = engine::IBLECentral::ScanNeed;

// The pairing screen on a radio whose scan needs more than a toy in reach: the user's tap (a
// browser's device chooser) or nothing will do (a browser without Bluetooth); the words in a
// small language of their own.
class PairingScanNeedTest : public PairingFixture {
 protected:
  void SetUp() override {
    PairingFixture::SetUp();
    language_.name = "English";
    language_.strings[LocalizationKeys::ID_ConnectInstruct] = "switch on";
    language_.strings[LocalizationKeys::ID_ConnectTapToLook] = "tap to look";
    language_.strings[LocalizationKeys::ID_ConnectChecking] = "checking";
    language_.strings[LocalizationKeys::ID_ConnectUnreachable] = "cannot reach";
    language_.strings[LocalizationKeys::ID_OK] = "OK";
    engine::Node* localization = engine_.CreateNode("LocalizationManager");
    localization->SetActive(false);
    localization->AddComponent<LocalizationManager>()->languages.push_back(&language_);
    localization->SetActive(true);
    engine_.RunFrame();
  }
  std::string Instruction() const { return pairing->textInstruction->text(); }

  LocalizationLanguage language_;
};

// A search that waits for the tap says so and is not timed; the tap on its card asks the radio
// to look; once the scan needs nothing more, the usual search and its timeouts follow.
TEST_F(PairingScanNeedTest, SearchWaitingForATapSaysSoAndWaits) {
  ble.radio.scan = Need::Tap;
  RadioOn();
  ShowPairing();
  engine_.RunFrame();
  EXPECT_EQ(State(), State::DETECTING_STATE);
  EXPECT_EQ(Instruction(), "tap to look");
  RunFor(60);
  EXPECT_EQ(State(), State::DETECTING_STATE) << "no timeout while the search waits for the user";
  EXPECT_EQ(ble.Count("LookForToy"), 0);

  ASSERT_TRUE(pairing->buttonLookForToy);
  pairing->buttonLookForToy->Press();
  EXPECT_EQ(ble.Count("LookForToy"), 1);
  EXPECT_EQ(ble.Count("Scan"), 1) << "the tap goes to the scan under way";

  // The user chose the toy: found, checked.
  ble.radio.scan = Need::Nothing;
  FindAndConnect();
  EXPECT_EQ(State(), State::AUTH_CHECK_STATE);
  EXPECT_EQ(Instruction(), "checking");
}

TEST_F(PairingScanNeedTest, SearchNeedingNothingKeepsItsWordsAndTimeouts) {
  RadioOn();
  ShowPairing();
  engine_.RunFrame();
  EXPECT_EQ(Instruction(), "switch on");
  RunFor(10.1);
  EXPECT_EQ(State(), State::SCANNING_STATE);
  RunFor(10.1);
  EXPECT_EQ(State(), State::NO_TOY_STATE);
}

// No Bluetooth to turn on: one message that says this browser cannot reach the toy; its button
// goes home without restarting the radio, and nothing flips or comes back.
TEST_F(PairingScanNeedTest, UnreachableRadioSaysSoOnceAndGoesHome) {
  ble.radio = {engine::IBLECentral::Error::AdapterMissing, "", Need::Unreachable};
  Deliver([this] { ble.initError("Bluetooth LE Not Enabled"); });
  engine_.RunFrame();
  ShowPairing();
  RunFor(0.6);
  EXPECT_EQ(State(), State::BLE_OFF_STATE);
  EXPECT_EQ(dialog->shown, std::vector<std::string>{"cannot reach|OK"});

  dialog->Press();
  EXPECT_EQ(ui->currentMenu(), SubMenus::Home);
  EXPECT_EQ(State(), State::NO_TOY_STATE);
  RunFor(20);
  EXPECT_EQ(dialog->shown.size(), 1u);
  EXPECT_EQ(ble.Count("Initialize"), 1);
  EXPECT_EQ(State(), State::NO_TOY_STATE);
}

}  // namespace
