#include "game/ui/ble/UIBLESettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ui/debug/DeveloperOverlay.h"
#include "tests/game/ui/ble/PairingFixture.h"

namespace {

using State = UIBLESettings::PairingState;
using UIBLESettingsTest = PairingFixture;

// The states the console went through, in order.
std::vector<std::string> StatesIn(const std::vector<std::string>& lines) {
  std::vector<std::string> states;
  for (const std::string& l : lines) {
    if (l.rfind("PAIR STATE:", 0) == 0) states.push_back(l.substr(11));
  }
  return states;
}

// Found, connected, checked twice in one frame, refused, asked to accept, accepted.
TEST_F(UIBLESettingsTest, ColdStartChecksTwiceAsksTheToyAndEndsConnected) {
  RadioOn();
  ShowPairing();
  EXPECT_EQ(State(), State::DETECTING_STATE);
  EXPECT_EQ(TextState(), "DETECTING_STATE");
  EXPECT_TRUE(Visible(pairing->panelScanning.get()));
  EXPECT_TRUE(Visible(pairing->uIBLEBottomButtons.get()));
  EXPECT_EQ(ble.Count("Scan"), 1);

  const std::size_t from = console.size();
  FindAndConnect();
  EXPECT_EQ(StatesIn(ConsoleSince(from)),
            (std::vector<std::string>{"CONNECTING_STATE", "EXITING_STATE", "AUTH_CHECK_STATE", "AUTH_CHECK_STATE"}));
  const double connectedAt = engine::Time::time();
  RunFor(1.05);
  const std::vector<double> checks = ble.WriteTimes(Check());
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks[0], checks[1]);
  EXPECT_NEAR(checks[0] - connectedAt, 1.0, 0.02);

  // The toy refuses both checks a frame later.
  EXPECT_EQ(State(), State::AUTH_STATE);
  EXPECT_TRUE(Logged("Authenticated Fail AUTH_CHECK_STATE  skipNextAuthFail:False"));
  EXPECT_TRUE(Visible(pairing->uIBLEAuth.get()));
  EXPECT_FALSE(Visible(pairing->panelScanning.get()));
  EXPECT_EQ(ble.WriteTimes(Request()).size(), 1u);
  // The second answer to the double check changed nothing.
  EXPECT_EQ(StatesIn(ConsoleSince(from)).back(), "AUTH_STATE");
  EXPECT_EQ(State(), State::AUTH_STATE);
  EXPECT_EQ(ble.WriteTimes(Request()).size(), 1u);

  Notify({0x04, 0x01});
  EXPECT_EQ(State(), State::DEVICE_CONNECTED);
  EXPECT_EQ(TextState(), "DEVICE_CONNECTED");
  EXPECT_TRUE(Visible(pairing->panelDeviceConnected.get()));
  EXPECT_FALSE(Visible(pairing->uIBLEAuth.get()));
  EXPECT_EQ(sent, std::vector<std::string>{"BTLEConnected"});
  RunFor(11);
  EXPECT_TRUE(sent.size() == 1u) << "no ShowAuthWait after the toy accepted";
  EXPECT_EQ(ble.WriteTimes({0x1A}).size(), 1u);  // the device data, 5 s on
  EXPECT_EQ(ble.WriteTimes({0x22}).size(), 1u);

  pairing->buttonDeviceConectedOK->Press();
  EXPECT_EQ(ui->currentMenu(), SubMenus::Home);
}

// Each step's timeout, and what the plugin's log is told.
TEST_F(UIBLESettingsTest, SearchTimeoutsEndInNoToy) {
  RadioOn();
  ShowPairing();
  RunFor(9.9);
  EXPECT_EQ(State(), State::DETECTING_STATE);
  RunFor(0.2);
  EXPECT_EQ(State(), State::SCANNING_STATE);
  RunFor(9.7);
  EXPECT_EQ(State(), State::SCANNING_STATE);
  RunFor(0.4);
  EXPECT_EQ(State(), State::NO_TOY_STATE);
  EXPECT_EQ(ble.pluginLog.back(), "Connection: Scanning timeout");
  EXPECT_TRUE(Visible(pairing->uIBLENoToy.get()));
  EXPECT_TRUE(Visible(pairing->uIBLEBottomButtons.get()));
  EXPECT_FALSE(Visible(pairing->panelScanning.get()));
  EXPECT_EQ(ble.Count("StopScan"), 2) << "the timeouts leave the scan running";

  // The connect button restarts the plugin and searches again; a toy found then has 6 s.
  pairing->uIBLENoToy->buttonConnect->Press();
  EXPECT_EQ(State(), State::DETECTING_STATE);
  EXPECT_EQ(ble.Count("Initialize"), 2);
  EXPECT_TRUE(Logged("StartPairingProcessFromButtonClick() called in ConnectToy!!!"));
  RadioOn();
  Deliver([this] { ble.onDevice(ToyAddress, std::string(BLEConstants::DEVICE_NAME)); });
  EXPECT_EQ(State(), State::CONNECTING_STATE);
  RunFor(5.9);
  EXPECT_EQ(State(), State::CONNECTING_STATE);
  RunFor(0.2);
  EXPECT_EQ(State(), State::NO_TOY_STATE);
  EXPECT_EQ(ble.pluginLog.back(), "Connection: Connecting timeout");
  // The device given up on is disconnected, on this try and on the next one.
  EXPECT_EQ(ble.Count("Disconnect " + std::string(ToyAddress)), 1);
  pairing->uIBLENoToy->buttonConnect->Press();
  RadioOn();
  Deliver([this] { ble.onDevice(ToyAddress, std::string(BLEConstants::DEVICE_NAME)); });
  RunFor(6.1);
  EXPECT_EQ(State(), State::NO_TOY_STATE);
  EXPECT_EQ(ble.Count("Disconnect " + std::string(ToyAddress)), 2);
}

// While the radio reports trouble (its bus being reconnected to), the instruction says so.
TEST_F(UIBLESettingsTest, TheRadiosTroubleReplacesTheInstruction) {
  RadioOn();
  ShowPairing();
  const std::string instruction = pairing->textInstruction->text();
  ble.radio = {engine::IBLECentral::Error::BusLost, "Reconnecting to the bus..."};
  RunFor(0.1);
  EXPECT_EQ(pairing->textInstruction->text(), "Reconnecting to the bus...");
  ble.radio = {};
  RunFor(0.1);
  EXPECT_EQ(pairing->textInstruction->text(), instruction);

  // A start (the restart after a loss) that waits for the bus is not Bluetooth switched off:
  // no "Turn on Bluetooth".
  ble.radio = {engine::IBLECentral::Error::BusLost, "Reconnecting to the bus..."};
  BLEManager::instance()->StartBLE();
  RunFor(5);
  EXPECT_EQ(State(), State::LOADING_STATE);
  EXPECT_TRUE(dialog->shown.empty());
  ble.radio = {};
  RadioOn();
  EXPECT_EQ(State(), State::DETECTING_STATE);
}

// The location permission and service are tested on every search a button starts; the
// re-check with both in order skips the 10 s of detecting.
TEST_F(UIBLESettingsTest, LocationPermissionAndServiceGuardTheButtonSearch) {
  permissions.Set(FineLocation, engine::HeadlessPermissions::Answer::Ask);
  RadioOn();
  ShowPairing();
  EXPECT_EQ(State(), State::PERM_WARNING);
  EXPECT_TRUE(Visible(pairing->panelPermWarning.get()));
  EXPECT_EQ(ble.Count("Scan"), 0);

  location.SetEnabled(false);
  pairing->buttonPermWarningOK->Press();
  EXPECT_EQ(permissions.waiting(), (std::vector<std::string>{"android.permission.BLUETOOTH_CONNECT", FineLocation}));
  RunFor(0.12);
  EXPECT_EQ(State(), State::LOCATION_OFF_WARNING);
  EXPECT_TRUE(Visible(pairing->panelLocationOffWarning.get()));

  location.SetEnabled(true);
  permissions.Set(FineLocation, engine::HeadlessPermissions::Answer::Granted);
  const std::size_t from = console.size();
  pairing->buttonLocationOffOK->Press();
  RunFor(0.1);
  while (State() != State::DETECTING_STATE) engine_.RunFrame();
  EXPECT_EQ(ble.Count("Scan"), 1);
  engine_.RunFrame();
  EXPECT_EQ(State(), State::SCANNING_STATE);
  EXPECT_NEAR(pairing->timeout(), 10, 0.02);
  EXPECT_EQ(StatesIn(ConsoleSince(from)), (std::vector<std::string>{"DETECTING_STATE", "SCANNING_STATE"}));
}

TEST_F(UIBLESettingsTest, OperatingSystemChoosesTheLocationPermission) {
  struct Case {
    const char* os;
    const char* permission;
  };
  const Case cases[] = {{"Android OS 8.1.0 / API-27", "android.permission.ACCESS_COARSE_LOCATION"},
                        {"Android OS 6.0 / API-23", "android.permission.ACCESS_COARSE_LOCATION"},
                        {"Android OS 12 / API-31", "android.permission.ACCESS_FINE_LOCATION"},
                        {"Debian GNU/Linux 12 (bookworm)", "android.permission.ACCESS_FINE_LOCATION"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.os);
    engine::SystemInfo::Override(engine::DeviceInfoField::OperatingSystem, c.os);
    engine::Node* node = engine_.CreateNode("Probe");
    UIBLESettings* probe = node->AddComponent<UIBLESettings>();
    engine_.RunFrame();
    EXPECT_EQ(probe->locationPermission(), c.permission);
    EXPECT_TRUE(Logged(std::string("The Android OS is: ") + c.os));
    EXPECT_TRUE(Logged("Bad Settings Probe"));
    engine_.Destroy(node);
    engine_.RunFrame();
  }
}

// Bluetooth off: the message once, then half-second passes without it for the 10 s window
// after "Ok boss", then the message again.
TEST_F(UIBLESettingsTest, BluetoothOffMessageAtMostOncePerWindow) {
  Deliver([this] { ble.initError("Bluetooth LE Powered Off"); });
  engine_.RunFrame();
  ASSERT_EQ(manager->BLEIsOn(), BLEManager::BLE_HW_STATE::BLE_HW_OFF);
  ShowPairing();
  EXPECT_EQ(State(), State::LOADING_STATE);
  RunFor(0.45);
  EXPECT_TRUE(dialog->shown.empty());
  RunFor(0.1);
  EXPECT_EQ(State(), State::BLE_OFF_STATE);
  EXPECT_EQ(dialog->shown, std::vector<std::string>{"Turn on Bluetooth|Ok boss"});
  EXPECT_FALSE(Visible(pairing->panelScanning.get()));

  dialog->Press();
  EXPECT_EQ(pairing->bleOffCountValue(), 1);
  EXPECT_EQ(State(), State::LOADING_STATE);
  EXPECT_EQ(ble.Count("Initialize"), 2);
  Deliver([this] { ble.initError("Bluetooth LE Powered Off"); });
  const std::size_t from = console.size();
  RunFor(9.8);
  EXPECT_EQ(dialog->shown.size(), 1u);
  EXPECT_EQ(TextState(), "LOADING_STATE");
  // The passes only try the radio again, quietly, every 2 s.
  EXPECT_GE(ble.Count("Initialize"), 2 + 4);
  EXPECT_LE(ble.Count("Initialize"), 2 + 5);
  const auto states = StatesIn(ConsoleSince(from));
  EXPECT_GE(states.size(), 36u);
  for (std::size_t i = 0; i < states.size(); ++i) EXPECT_EQ(states[i], i % 2 ? "LOADING_STATE" : "BLE_OFF_STATE");
  RunFor(1.2);
  EXPECT_EQ(dialog->shown.size(), 2u);
  EXPECT_EQ(State(), State::BLE_OFF_STATE);

  // Switched on, the confirmation's restart finds the radio and the search starts.
  dialog->Press();
  RadioOn();
  EXPECT_EQ(State(), State::DETECTING_STATE);
  EXPECT_TRUE(Logged("BLE StartPairingProcess"));
}

// The phone's Bluetooth switched off under a connected toy: whichever the plugin reports first,
// the radio's error or the link's loss, the screen asks for Bluetooth, not for the toy.
TEST_F(UIBLESettingsTest, BluetoothOffUnderAConnectedToyAsksForBluetooth) {
  for (bool errorFirst : {false, true}) {
    SCOPED_TRACE(errorFirst ? "error first" : "loss first");
    TearDown();
    SetUp();
    toyAccepts = true;
    RadioOn();
    ShowPairing();
    FindAndConnect();
    RunFor(1.1);
    ASSERT_EQ(State(), State::DEVICE_CONNECTED);
    auto radioOff = [this] { Deliver([this] { ble.initError("Bluetooth LE Powered Off"); }); };
    auto lost = [this] { Deliver([this] { ble.onDisconnect(ToyAddress); }); };
    if (errorFirst) {
      radioOff();
      lost();
    } else {
      lost();
      radioOff();
    }
    RunFor(0.1);
    EXPECT_EQ(State(), State::BLE_OFF_STATE);
    EXPECT_EQ(dialog->shown, std::vector<std::string>{"Turn on Bluetooth|Ok boss"});
    EXPECT_FALSE(Visible(pairing->uIBLEToyDissconnect.get()));
  }
}

// The radio coming back while the Bluetooth message is up: the next try finds it, the search
// starts and the message goes with no tap.
TEST_F(UIBLESettingsTest, TheRadioComingBackTakesTheBluetoothMessageAway) {
  Deliver([this] { ble.initError("Bluetooth LE Powered Off"); });
  engine_.RunFrame();
  ShowPairing();
  RunFor(0.6);
  ASSERT_EQ(State(), State::BLE_OFF_STATE);
  ASSERT_TRUE(Visible(dialog));
  const int starts = ble.Count("Initialize");
  RunFor(2.1);
  EXPECT_EQ(ble.Count("Initialize"), starts + 1);
  EXPECT_EQ(State(), State::BLE_OFF_STATE) << "a try that is not answered changes nothing";
  RadioOn();
  EXPECT_EQ(State(), State::DETECTING_STATE);
  EXPECT_FALSE(Visible(dialog));
  EXPECT_EQ(ble.Count("Scan"), 1);
  EXPECT_EQ(dialog->shown.size(), 1u);
}

// A toy that never accepts: the 10 s wait, the 13 s countdown, then the still-connected toy is
// checked again instead of scanned for.
TEST_F(UIBLESettingsTest, NeverAcceptedToyWaitsCountsDownAndChecksAgain) {
  RadioOn();
  ShowPairing();
  FindAndConnect();
  RunFor(1.05);
  ASSERT_EQ(State(), State::AUTH_STATE);
  ASSERT_EQ(ble.WriteTimes(Request()).size(), 1u);
  const double askedAt = ble.WriteTimes(Request())[0];
  while (sent.empty() && engine::Time::time() < askedAt + 11) engine_.RunFrame();
  EXPECT_NEAR(engine::Time::time() - askedAt, 10, 0.02);
  EXPECT_EQ(sent, std::vector<std::string>{"ShowAuthWait"});
  EXPECT_EQ(State(), State::IN_FTUE);
  EXPECT_TRUE(Visible(pairing->uIBLEINFTUE.get()));
  EXPECT_FALSE(Visible(pairing->uIBLEAuth.get()));
  EXPECT_EQ(pairing->uIBLEINFTUE->times().size(), pairing->uIBLEINFTUE->imagesDebris.size());

  const int scans = ble.Count("Scan");
  RunFor(12.9);
  EXPECT_EQ(sent, std::vector<std::string>{"ShowAuthWait"});
  RunFor(0.2);
  EXPECT_EQ(sent, (std::vector<std::string>{"ShowAuthWait", "FTUEOver"}));
  EXPECT_TRUE(Logged("FTUEOver"));
  EXPECT_EQ(ble.Count("Scan"), scans) << "the connected toy is not scanned for";
  EXPECT_EQ(State(), State::AUTH_CHECK_STATE);
  EXPECT_FALSE(Visible(pairing->uIBLEBottomButtons.get()));
  // The 10 s wait and the 13 s countdown each checked every 3 s whether the toy accepted
  // meanwhile (an acceptance whose answer was lost); then the double check of the new pass.
  const std::vector<double> rechecks = ble.WriteTimes(Check());
  ASSERT_EQ(rechecks.size(), 2u + 3u + 4u);
  // (Entering the countdown starts its own 3 s.)
  for (std::size_t i = 3; i < rechecks.size(); ++i) {
    EXPECT_GE(rechecks[i] - rechecks[i - 1], 2.95) << i;
    EXPECT_LE(rechecks[i] - rechecks[i - 1], 4.05) << i;
  }
  RunFor(1.05);
  EXPECT_EQ(ble.WriteTimes(Check()).size(), rechecks.size() + 2u);
}

// A status other than 1 moves to AUTH_STATE once, from any state.
TEST_F(UIBLESettingsTest, RefusalSwitchesToTheAuthenticationWaitOnce) {
  RadioOn();
  ShowPairing();
  FindAndConnect();
  RunFor(1.05);
  ble.answer = [](std::span<const uint8_t> data) -> std::vector<uint8_t> {
    if (data.size() > 1 && data[0] == 0x04 && data[1] == 0) return {0x04, 0x02};
    return {};
  };
  RunFor(3.1);
  std::vector<std::string> states = StatesIn(console);
  EXPECT_EQ(std::count(states.begin(), states.end(), "AUTH_STATE"), 1);
  EXPECT_EQ(states.back(), "AUTH_STATE");
  EXPECT_EQ(ble.WriteTimes(Request()).size(), 1u);
  EXPECT_TRUE(Logged("Authenticated Fail AUTH_STATE  skipNextAuthFail:False"));
}

// A connected toy lost: the disconnected message comes up over any screen, the plugin restarts
// 3 s later and the toy is found again with no tap; OK searches at once.
TEST_F(UIBLESettingsTest, LostToyShowsTheMessageAndIsSearchedForAgain) {
  RadioOn();
  ShowPairing();
  FindAndConnect();
  RunFor(1.05);
  Notify({0x04, 0x01});
  pairing->buttonDeviceConectedOK->Press();
  RunFor(0.5);
  ASSERT_EQ(ui->currentMenu(), SubMenus::Home);

  Deliver([this] { ble.onDisconnect(ToyAddress); });
  EXPECT_EQ(ui->currentMenu(), SubMenus::BLESettings);
  EXPECT_EQ(State(), State::DISCONNECTED_STATE);
  EXPECT_TRUE(Visible(pairing->uIBLEToyDissconnect.get()));
  RunFor(2.9);
  EXPECT_EQ(ble.Count("Initialize"), 1);
  RunFor(0.2);
  EXPECT_EQ(ble.Count("Initialize"), 2);
  EXPECT_EQ(State(), State::LOADING_STATE);
  RadioOn();
  EXPECT_EQ(State(), State::DETECTING_STATE);
  FindAndConnect();
  EXPECT_EQ(State(), State::AUTH_CHECK_STATE);

  // The toy-lost OK button goes through the button path.
  pairing->ToyDisconnected();
  permissions.Set(FineLocation, engine::HeadlessPermissions::Answer::Denied);
  pairing->uIBLEToyDissconnect->buttonDissconnectOK->Press();
  EXPECT_EQ(State(), State::PERM_WARNING);
}

// Hidden, the screen starts no task: a connection under another screen changes the state only.
TEST_F(UIBLESettingsTest, ConnectionWhileHiddenStartsNoCheck) {
  RadioOn();
  ShowPairing();
  pairing->PlayWithoutToy(0);
  RunFor(0.5);
  ASSERT_EQ(ui->currentMenu(), SubMenus::Home);
  EXPECT_TRUE(pairing->buttonScanAgain->node().activeSelf());
  FindAndConnect();
  EXPECT_EQ(State(), State::EXITING_STATE);
  RunFor(2);
  EXPECT_TRUE(ble.WriteTimes(Check()).empty());
}

}  // namespace

// The state name and the debug swatch stay up to date for tests and developers but are drawn
// only with the developer overlay on.
TEST_F(UIBLESettingsTest, StateMarksAreDrawnOnlyWithTheDeveloperOverlay) {
  RadioOn();
  ShowPairing();
  engine_.RunFrame();
  EXPECT_EQ(TextState(), "DETECTING_STATE");
  EXPECT_FALSE(pairing->textState->enabled());
  EXPECT_FALSE(pairing->imageDBG->enabled());
  DeveloperOverlay::SetShown(true);
  engine_.RunFrame();
  EXPECT_TRUE(pairing->textState->enabled());
  EXPECT_TRUE(pairing->imageDBG->enabled());
  DeveloperOverlay::SetShown(false);
  FindAndConnect();
  EXPECT_EQ(TextState(), "AUTH_CHECK_STATE") << "kept up to date while hidden";
  EXPECT_FALSE(pairing->textState->enabled());
}
