/*
 * Plays whole link lifetimes against the scripted radio and checks what the manager asks of the
 * radio, logs, stores and announces. A test brings the link to some stage with BringUp, Discover
 * or Connect, then passes radio callbacks through Deliver, which runs a frame so that they arrive
 * in its host-event phase. Simulated time moves in frames with RunFor, so delays are checked by
 * looking shortly before and shortly after they end. The recorded calls, writes and console lines
 * pile up across those steps, which is why tests clear them, or note a starting count, just before
 * the step they judge.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/comms/BLEConstants.h"
#include "game/comms/BLEManager.h"
#include "tests/game/comms/BLEManagerFixture.h"

namespace {

using HW = BLEManager::BLE_HW_STATE;

// The exact payload that the keep-alive tests look up with WriteTimes; the console shows the same
// two bytes as "Tx: 50 8D ".
const std::vector<uint8_t> KeepAlive = {0x50, 0x8D};
// One step of the fixture's 60 Hz clock, about 0.0167 s. Timing checks allow this much slack
// because an event can happen only on a frame.
constexpr double Frame = 1.0 / 60.0;

class BLEManagerLifecycleTest : public BLEManagerFixture {};

TEST_F(BLEManagerLifecycleTest, FirstFrameSetsUpOnceAndInitialisesTheRadioAsCentral) {
  // SetUp has already asked for the manager, so finding this value in savedDeviceID() shows that
  // the preference is read during the first frame.
  engine::PlayerPrefs::SetString("PreferredDeviceId", "11:22");
  int started = 0;
  manager->BLEStartedCallback = [&] { ++started; };
  engine_.RunFrame();

  EXPECT_TRUE(BLEManager::created);
  EXPECT_TRUE(manager->node().surviveScene());
  EXPECT_EQ(manager->GetFullMobileDeviceID(), DeviceId);
  // The dashes are removed first and the first 12 characters kept: 0123abcd-4567-89ef-... becomes
  // 0123abcd456789ef..., then 0123abcd4567.
  EXPECT_EQ(manager->GetAuthenticationID(), "0123abcd4567");
  EXPECT_EQ(manager->savedDeviceID(), "11:22");
  EXPECT_EQ(ConsoleSince(0), (std::vector<std::string>{"Saved Device ID 11:22", "BLEManager Start",
                                                        "BLEManager/StartBLE()"}));
  EXPECT_EQ(ble.calls, (std::vector<std::string>{"Initialize central=1 peripheral=0"}));
  EXPECT_EQ(ble.pluginLog, (std::vector<std::string>{"StartBLE"}));
  EXPECT_EQ(started, 1);
  // Starting the radio is no proof that it works: the hardware state stays unknown until the radio
  // reports success, which the second half of the test delivers.
  EXPECT_EQ(manager->BLEIsOn(), HW::BLE_HW_UNKNOWN);

  int ok = 0;
  manager->OKStartingBLECallback = [&] { ++ok; };
  Deliver([this] { ble.initSuccess(); });
  EXPECT_EQ(manager->BLEIsOn(), HW::BLE_HW_ON);
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(Logged("BLEManager/StartBLEInitializing\n"));
}

TEST_F(BLEManagerLifecycleTest, ShortDeviceIdentifierKeepsAllItsCharacters) {
  engine::SystemInfo::Override(engine::DeviceInfoField::UniqueIdentifier, "ab-cd-ef");
  // Running OnCreate by hand derives the ID again from the identifier just overridden. Without its
  // two dashes ab-cd-ef has six characters, fewer than the twelve kept of a long identifier, so
  // nothing is cut off.
  manager->OnCreate();
  EXPECT_EQ(manager->GetAuthenticationID(), "abcdef");
}

// Only a radio switched off or missing shuts the plugin down and marks the hardware off; the
// decision goes by the error's type, whatever its text says.
TEST_F(BLEManagerLifecycleTest, PluginErrors) {
  using E = engine::IBLECentral::Error;
  struct Case {
    E type;
    const char* error;
    // True when the error must lead to DeInitialize and BLE_HW_OFF; false when the radio must stay
    // on.
    bool radioOff;
  };
  // "Bluetooth LE Powered Off" appears under AdapterOff and again under OperationFailed with
  // opposite outcomes, so matching on the text would fail one of the two rows.
  const Case cases[] = {
      {E::AdapterMissing, "Bluetooth LE Not Enabled", true},
      {E::AdapterOff, "Bluetooth LE Powered Off", true},
      {E::AdapterOff, "adapter /org/bluez/hci0 is not powered", true},
      {E::OperationFailed, "Failed to write characteristic", false},
      {E::NotConnected, "Failed to set characteristic notification", false},
      {E::OperationFailed, "Bluetooth LE Powered Off", false},
      {E::ServiceUnavailable, "BlueZ is not running", false},
      {E::BusLost, "BlueZ unreachable", false},
      {E::Timeout, "BlueZ did not answer", false},
      {E::Refused, "BlueZ refused", false},
  };
  engine_.RunFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Rows marked radioOff leave the hardware off, so every row starts the radio again and checks
    // that it is on before the error arrives.
    manager->StartBLE();
    Deliver([this] { ble.initSuccess(); });
    ASSERT_EQ(manager->BLEIsOn(), HW::BLE_HW_ON);
    // Drops what the restart recorded, so that the counts and lines below belong to the error
    // alone.
    ble.calls.clear();
    ble.pluginLog.clear();
    console.clear();

    Deliver([this, &c] { ble.initError(c.type, c.error); });
    std::string line = std::string("BLEManager/StartBLE/Error during initialize: ") + c.error;
    EXPECT_TRUE(Logged(line));
    EXPECT_EQ(ble.pluginLog, std::vector<std::string>{line});
    // The shutdown is requested in the same frame as the error, but the hardware state is checked
    // one frame later, once the radio has confirmed it.
    EXPECT_EQ(ble.Count("DeInitialize"), c.radioOff ? 1 : 0);
    EXPECT_EQ(Logged("CONNECTION: Deinitialized"), c.radioOff);
    engine_.RunFrame();  // the radio reports that it has shut down
    EXPECT_EQ(manager->BLEIsOn(), c.radioOff ? HW::BLE_HW_OFF : HW::BLE_HW_ON);
  }
}

// Only the exact advertised name is taken (ordinal comparison).
TEST_F(BLEManagerLifecycleTest, ScanFilterTakesOnlyTheExactName) {
  // Near misses by case, trailing space, leading space and missing ending, and a device that
  // advertises no name.
  const char* others[] = {"tarrowble", "TARROWBLE", "TarrowBLE ", " TarrowBLE", "Tarrow", ""};
  int found = 0;
  manager->ToyFoundCallback = [&] { ++found; };
  BringUp();
  manager->StartScanningForToy(false);
  EXPECT_TRUE(Logged("ble StartScanningForToy  {}"));
  EXPECT_EQ(ble.Count("Scan services=0 rssiOnly=0 clear=1 record=255"), 1);
  for (const char* name : others) {
    SCOPED_TRACE(name);
    ble.calls.clear();
    Deliver([this, name] { ble.onDevice("11:11", name); });
    EXPECT_TRUE(Logged(std::string("BLE Manager found toy simple name = ") + name));
    // A rejected device is logged, but the scan goes on: neither StopScan nor Connect reaches the
    // radio.
    EXPECT_TRUE(ble.calls.empty());
    EXPECT_EQ(found, 0);
  }

  ble.calls.clear();
  Deliver([this] { ble.onDevice(ToyAddress, "TarrowBLE"); });
  // Nothing follows "saved:" because SetUp deletes the preferences, so no address was stored when
  // the manager started.
  EXPECT_TRUE(Logged(std::string("BLE Device found TarrowBLE  add:") + ToyAddress + "   saved:"));
  // The order is part of the check: the scan is stopped before the connection is requested.
  EXPECT_EQ(ble.calls, (std::vector<std::string>{"StopScan", std::string("Connect ") + ToyAddress}));
  EXPECT_EQ(manager->deviceAddress(), ToyAddress);
  // The address found is kept under the key that the first frame of a later run reads.
  EXPECT_EQ(engine::PlayerPrefs::GetString("PreferredDeviceId"), ToyAddress);
  EXPECT_EQ(found, 1);
}

TEST_F(BLEManagerLifecycleTest, PreferredAddressIsOnlyLogged) {
  engine::PlayerPrefs::SetString("PreferredDeviceId", "11:22");
  BringUp();
  manager->StartScanningForToy(true);
  // With true the saved address appears between the braces; the scan with false in the test above
  // leaves them empty.
  EXPECT_TRUE(Logged("ble StartScanningForToy  {11:22}"));
  Deliver([this] { ble.onDevice(ToyAddress, "TarrowBLE"); });
  EXPECT_TRUE(Logged(std::string("BLE Device found TarrowBLE  add:") + ToyAddress + "   saved:11:22"));
  // The toy answers from another address than the saved 11:22 and is still taken, so the saved
  // address filters nothing.
  EXPECT_EQ(manager->deviceAddress(), ToyAddress);
}

// Both characteristics in any order, repeated, with foreign and short-form ids: one subscription.
TEST_F(BLEManagerLifecycleTest, OneSubscriptionWhateverTheCharacteristicOrder) {
  const std::string svc(BLEConstants::SERVICE_UUID);
  const std::string write(BLEConstants::WRITE_CHARACTERISTIC);
  const std::string sub(BLEConstants::SUBSCRIBE_CHARACTERISTIC);
  // A foreign service id. Characteristics reported under it must not count, even when their own id
  // is the right one.
  const std::string other = "0000180f-0000-1000-8000-00805f9b34fb";
  struct Step {
    std::string service, characteristic;
  };
  // The third order mixes in the foreign service and repeats both matches. The fourth gives the
  // service once as 0AA0 and once as a long id in capitals, with the characteristics as 01B0 and
  // 02b0, so matching has to cope with short forms and letter case.
  const std::vector<std::vector<Step>> orders = {
      {{svc, write}, {svc, sub}},
      {{svc, sub}, {svc, write}},
      {{other, sub}, {svc, sub}, {other, write}, {svc, write}, {svc, sub}, {svc, write}},
      {{"0AA0", "01B0"}, {"7CD80AA0-B9EC-42CB-9ACE-10389F7E2576", "02b0"}},
  };
  BringUp();
  for (std::size_t i = 0; i < orders.size(); ++i) {
    SCOPED_TRACE(i);
    manager->StartScanningForToy(false);
    Deliver([this] { ble.onDevice(ToyAddress, "TarrowBLE"); });
    ble.calls.clear();
    // Capturing locals by reference works because Deliver runs the frame, and with it this
    // callback, before it returns.
    Deliver([&] {
      for (auto& s : orders[i]) ble.onCharacteristic(ToyAddress, s.service, s.characteristic);
    });
    // Stops two frames short of the half second that passes between seeing both characteristics
    // and subscribing, about 0.467 s in, so nothing may have been sent yet.
    RunFor(0.5 - 2 * Frame);
    EXPECT_EQ(ble.Count("Subscribe"), 0);
    EXPECT_FALSE(manager->IsConnectedToToy());
    RunFor(1.0);
    // A second more is well past the delay, so a repeated characteristic that started a second
    // countdown would show up as a second subscription.
    EXPECT_EQ(ble.Count("Subscribe"), 1);
    // The request carries the full ids from BLEConstants, however the radio spelled them.
    EXPECT_EQ(ble.Count(std::string("Subscribe ") + ToyAddress + " " + svc + " " + sub), 1);
    EXPECT_TRUE(manager->IsConnectedToToy());
    // A fresh link for the next order: not connected, so the scan below is not refused.
    manager->StartBLE();
  }
  // Comes from the third order. The loop clears the recorded calls but not pluginLog, so the line
  // can still be found here.
  EXPECT_NE(std::find(ble.pluginLog.begin(), ble.pluginLog.end(),
                      "Non matching service ID characteristic found for service " + other),
            ble.pluginLog.end());
}

TEST_F(BLEManagerLifecycleTest, SubscribingConnectsAndAnnouncesIt) {
  int complete = 0;
  std::vector<bool> status;
  manager->BLEConnectionCompleteCallback = [&] { ++complete; };
  auto sub = manager->OnBLEStatusChanged.Subscribe([&](bool s) { status.push_back(s); });
  // Raised beforehand so that the check below can see that connecting lowers it.
  manager->IsManualDisconnect = true;
  Connect();
  EXPECT_FALSE(manager->IsManualDisconnect);
  EXPECT_EQ(complete, 1);
  EXPECT_EQ(status, std::vector<bool>{true});
  EXPECT_TRUE(Logged("BLEManager/SubscribeCharacteristics _isConnected=True"));
}

TEST_F(BLEManagerLifecycleTest, KeepAliveOnTheFirstFrameAfterConnectingThenEveryFiveSeconds) {
  BringUp();
  Discover();
  // Stops on the very frame in which the link becomes connected, so the next frame is the first
  // one after connecting.
  for (int i = 0; i < 60 && !manager->IsConnectedToToy(); ++i) engine_.RunFrame();
  ASSERT_TRUE(manager->IsConnectedToToy());
  // Connecting itself sends no keep-alive; the first one belongs to the following frame.
  EXPECT_TRUE(ble.WriteTimes(KeepAlive).empty());
  const double connectedAt = engine::Time::time();
  engine_.RunFrame();
  auto times = ble.WriteTimes(KeepAlive);
  ASSERT_EQ(times.size(), 1u);
  EXPECT_NEAR(times[0] - connectedAt, Frame, 1e-9);
  EXPECT_TRUE(Logged("Tx: 50 8D "));

  // The first keep-alive is already out, and 20.5 s leave room for four more, about 5, 10, 15 and
  // 20 s after it: five in total.
  RunFor(20.5);
  times = ble.WriteTimes(KeepAlive);
  ASSERT_EQ(times.size(), 5u);
  // The interval can end between two frames, so the gap may be up to a frame off 5 s.
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 5.0, Frame + 1e-6);
}

// Nothing is sent while a prank or mode runs; the countdown resumes where it froze.
TEST_F(BLEManagerLifecycleTest, KeepAliveFreezesAndResumes) {
  Connect();
  engine_.RunFrame();
  ASSERT_EQ(ble.WriteTimes(KeepAlive).size(), 1u);
  // Uses up half of the five seconds, leaving 2.5 s on the countdown when it freezes.
  RunFor(2.5);
  manager->disableBabbleBack = false;
  // Twelve intervals long: a countdown that kept running would have sent more, or would send one
  // at once on resuming.
  RunFor(60);
  EXPECT_EQ(ble.WriteTimes(KeepAlive).size(), 1u);
  manager->disableBabbleBack = true;
  const double resumedAt = engine::Time::time();
  RunFor(3.0);
  auto times = ble.WriteTimes(KeepAlive);
  ASSERT_EQ(times.size(), 2u);
  // The wait after resuming is the 2.5 s that were left, not a fresh five seconds.
  EXPECT_NEAR(times[1] - resumedAt, 2.5, Frame + 1e-6);

  // The second switch that holds the keep-alive back: ten seconds, two whole intervals, pass
  // without a write.
  manager->isStayingInAppMode = false;
  RunFor(10);
  EXPECT_EQ(ble.WriteTimes(KeepAlive).size(), 2u);
  // InitKeepAlive ends the stop and makes a keep-alive due on the next frame, whatever was left of
  // the countdown.
  manager->InitKeepAlive();
  engine_.RunFrame();
  EXPECT_EQ(ble.WriteTimes(KeepAlive).size(), 3u);
}

// A lost link tears down and restarts 3 s later; only a connected one tells the pairing screen.
class LinkLossTest : public BLEManagerFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(LinkLossTest, TearsDownAndRestartsThreeSecondsLater) {
  const bool connected = GetParam();
  // Counts calls of onToyDisconnectedWhileConnected, which must fire for a connected link and stay
  // silent for one still being set up.
  int seam = 0;
  std::vector<bool> status;
  manager->onToyDisconnectedWhileConnected = [&] { ++seam; };
  auto sub = manager->OnBLEStatusChanged.Subscribe([&](bool s) { status.push_back(s); });
  if (connected) {
    Connect();
  } else {
    // Stops after the toy is found: a connection has been requested, but no characteristic has
    // been seen.
    BringUp();
    manager->StartScanningForToy(false);
    Deliver([this] { ble.onDevice(ToyAddress, "TarrowBLE"); });
  }
  // Connecting has already announced true, so the list is emptied to leave the loss as its only
  // entry.
  status.clear();
  ble.calls.clear();
  std::vector<std::string> toApp;
  auto lines = manager->OnToy2AppData.Subscribe([&](const std::string& l) { toApp.push_back(l); });

  Deliver([this] { ble.onDisconnect("link lost"); });
  EXPECT_TRUE(Logged("CONNECTION: ConnectionDisconnectedScanAgain link lost"));
  EXPECT_TRUE(Logged("CONNECTION: Unsubscribecharacteristic"));
  EXPECT_TRUE(Logged(std::string("CONNECTION: DisconnectDevice with address: ") + ToyAddress));
  // The app's line ends before the reason, while the console line above carries "link lost".
  EXPECT_EQ(toApp, (std::vector<std::string>{"CONNECTION: ConnectionDisconnectedScanAgain ", "Disconnect"}));
  EXPECT_EQ(seam, connected ? 1 : 0);
  // A link that never subscribed has nothing to unsubscribe and no connection to drop, so the
  // radio gets neither call, although the console logs both steps in either case.
  EXPECT_EQ(ble.Count("Unsubscribe"), connected ? 1 : 0);
  EXPECT_EQ(ble.Count("Disconnect "), connected ? 1 : 0);
  // Listeners hear false exactly once, even if the link had never been announced as connected.
  EXPECT_EQ(status, std::vector<bool>{false});
  EXPECT_TRUE(Logged("Connection: BLE Status Changed"));

  RunFor(0.1);  // the radio drops the peripheral and shuts down
  EXPECT_EQ(ble.Count("DeInitialize"), 1);
  EXPECT_FALSE(manager->IsConnectedToToy());
  EXPECT_TRUE(Logged(connected ? "BLEManager/DisconnectDevice DeInitialize was connected, _isConnected=False"
                               : "BLEManager/DisconnectDevice DeInitialize was not connected _isConnected=False"));

  // 0.1 s and 2.8 s make about 2.9 s since the loss, just before the restart; the next 0.2 s step
  // over the 3 s mark.
  RunFor(2.8);
  // The DeInitialize recorded above does not count as an Initialize here.
  EXPECT_EQ(ble.Count("Initialize"), 0);
  RunFor(0.2);
  EXPECT_EQ(ble.Count("Initialize"), 1);
  // The restart forgets the toy's address, so the toy has to be found by a new scan.
  EXPECT_TRUE(manager->deviceAddress().empty());
}

// Runs the test once for a connected link and once for one still being set up, with names that say
// which one failed.
INSTANTIATE_TEST_SUITE_P(BLEManager, LinkLossTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WhileConnected" : "WhileDiscovering"; });

TEST_F(BLEManagerLifecycleTest, LinkLossWithoutStatusListenersRaisesNothing) {
  Connect();
  Deliver([this] { ble.onDisconnect("x"); });
  // The line is tied to having a listener: the same loss logs it in the test above, where
  // OnBLEStatusChanged has a subscriber.
  EXPECT_FALSE(Logged("Connection: BLE Status Changed"));
}

TEST_F(BLEManagerLifecycleTest, ManualDisconnectOnlyLogsALostLink) {
  int seam = 0;
  manager->onToyDisconnectedWhileConnected = [&] { ++seam; };
  Connect();
  // Has to be set after Connect, because connecting clears it.
  manager->IsManualDisconnect = true;
  ble.calls.clear();
  Deliver([this] { ble.onDisconnect("x"); });
  // Longer than the 3 s after which an ordinary loss would restart the radio.
  RunFor(5);
  EXPECT_TRUE(Logged("CONNECTION: Manually Disconnected"));
  EXPECT_FALSE(Logged("CONNECTION: ConnectionDisconnectedScanAgain x"));
  EXPECT_EQ(seam, 0);
  EXPECT_EQ(ble.Count("Unsubscribe") + ble.Count("Disconnect ") + ble.Count("DeInitialize") + ble.Count("Initialize"),
            0);
  // With the flag up the loss does no teardown, so the connected state stays as it was.
  EXPECT_TRUE(manager->IsConnectedToToy());
}

TEST_F(BLEManagerLifecycleTest, RequestedDisconnectUnsubscribesThenDropsTheLinkWithoutRestart) {
  Connect();
  ble.calls.clear();
  manager->StopBLEConnection();
  EXPECT_EQ(ble.pluginLog.back(), "CONNECTION: Unsubscribing Device");
  EXPECT_EQ(ble.Count("Unsubscribe"), 1);
  // The unsubscribe goes out at once and the disconnect follows about a second later: not yet at
  // 0.9 s, done by 1.1 s.
  RunFor(0.9);
  EXPECT_EQ(ble.Count("Disconnect "), 0);
  RunFor(0.2);
  EXPECT_EQ(ble.Count("Disconnect "), 1);
  // Outlasts the 3 s restart of a lost link, which must not follow a requested disconnect.
  RunFor(5);
  EXPECT_EQ(ble.Count("DeInitialize"), 1);
  EXPECT_EQ(ble.Count("Initialize"), 0);
  EXPECT_FALSE(manager->IsConnectedToToy());
}

TEST_F(BLEManagerLifecycleTest, ScanRequestOnAConnectedUnauthenticatedToyOnlyCompletes) {
  int complete = 0;
  manager->BLEConnectionCompleteCallback = [&] { ++complete; };
  Connect();
  ASSERT_EQ(complete, 1);
  ble.calls.clear();
  manager->StartScanningForToy(false);
  // The callback runs inside the call, with no frame in between and nothing asked of the radio.
  EXPECT_EQ(complete, 2);
  EXPECT_TRUE(ble.calls.empty());

  const uint8_t authenticated[] = {0x04, 0x01};
  // The request has to come first, since an answer nobody asked for is ignored and the toy would
  // stay unauthenticated.
  manager->SendAuthenticationRequest(0);
  manager->DataReceived(authenticated);
  manager->StartScanningForToy(false);
  EXPECT_EQ(complete, 2);
  // Once the toy is authenticated the shortcut no longer applies: the request starts a real scan
  // and does not report completion.
  EXPECT_EQ(ble.Count("Scan"), 1);
}

TEST_F(BLEManagerLifecycleTest, DelayedScanStartsAfterItsDelay) {
  BringUp();
  manager->DelayStartScanning(1.5f);
  EXPECT_EQ(ble.pluginLog.back(), "Delayed scanning requested");
  // 1.4 s and then 1.6 s lie on either side of the requested 1.5 s.
  RunFor(1.4);
  EXPECT_EQ(ble.Count("Scan"), 0);
  RunFor(0.2);
  EXPECT_EQ(ble.Count("Scan"), 1);
}

TEST_F(BLEManagerLifecycleTest, NotificationsReachTheDispatcher) {
  Connect();
  std::vector<std::vector<uint8_t>> seen;
  auto sub = manager->dataFromToyToApp.Subscribe(
      [&](std::span<const uint8_t> d) { seen.emplace_back(d.begin(), d.end()); });
  const uint8_t mode[] = {0x1A, 0x04};
  Deliver([&] { ble.onData(ToyAddress, std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC), mode); });
  EXPECT_TRUE(Logged("Received data: byte[]"));
  // The same two bytes reach the raw data listeners and also become a mode event: 0x1A marks a
  // mode report and 4 is printed as Party.
  EXPECT_EQ(seen, (std::vector<std::vector<uint8_t>>{{0x1A, 0x04}}));
  EXPECT_EQ(events, std::vector<std::string>{"UpdateToyMode Party"});
}

TEST_F(BLEManagerLifecycleTest, CallbacksAfterTheManagerIsGoneDoNothing) {
  Connect();
  engine_.Destroy(&manager->node());
  // The frame lets the destruction take effect before the test checks that the instance is gone.
  engine_.RunFrame();
  ASSERT_FALSE(BLEManager::HasInstance());
  console.clear();
  ble.calls.clear();
  const uint8_t mode[] = {0x1A, 0x04};
  // The fake radio still holds the callbacks it was given while the manager lived, so they can
  // arrive late and must find no manager to act on.
  Deliver([&] {
    ble.onData(ToyAddress, "x", mode);
    ble.onDisconnect("gone");
    ble.onDevice(ToyAddress, "TarrowBLE");
    ble.initSuccess();
    ble.initError("Bluetooth LE Powered Off");
  });
  // Long enough for a 3 s restart to show itself if the late loss had scheduled one.
  RunFor(4);
  EXPECT_TRUE(console.empty());
  EXPECT_TRUE(ble.calls.empty());
  EXPECT_TRUE(events.empty());
}

TEST_F(BLEManagerLifecycleTest, DeviceDataTaskAsksForModeBatteryAndAlarmInOneFrame) {
  Connect();
  manager->RequestDeviceData();
  // The three requests wait five seconds: none at 4.9 s, all of them by 5.1 s.
  RunFor(4.9);
  EXPECT_TRUE(ble.WriteTimes({0x1A}).empty());
  RunFor(0.2);
  auto mode = ble.WriteTimes({0x1A});
  auto battery = ble.WriteTimes({0x22});
  auto alarm = ble.WriteTimes({0x85});
  ASSERT_EQ(mode.size(), 1u);
  ASSERT_EQ(battery.size(), 1u);
  ASSERT_EQ(alarm.size(), 1u);
  // Equal times, compared without tolerance, mean that the writes went out in the same frame.
  EXPECT_EQ(mode[0], battery[0]);
  EXPECT_EQ(mode[0], alarm[0]);
  std::vector<uint8_t> order;
  for (auto& w : ble.writes) {
    // Picks out the one-byte requests; the two-byte keep-alives sent meanwhile would otherwise
    // disturb the order.
    if (w.bytes.size() == 1) order.push_back(w.bytes[0]);
  }
  EXPECT_EQ(order, (std::vector<uint8_t>{0x1A, 0x22, 0x85}));
}

// A toy that keeps its link but stops answering: the link asks again (its battery level) 1.5 s
// after the latest unanswered request, and 5 s after the first one, with three unanswered and
// the latest half a second old, the link is lost (torn down, restarted 3 s later). Anything the toy sends counts as an answer;
// the keep-alive and the request to accept a phone (answered only when the user presses the
// toy's button) expect none.
TEST_F(BLEManagerLifecycleTest, AToyThatStopsAnsweringIsALostLink) {
  struct Case {
    const char* name;
    std::vector<uint8_t> request;
    double answerAt;  // seconds after the request; < 0: never
    // Expected times of the battery requests that the link sends by itself, in seconds after the
    // request.
    std::vector<double> probes;
    bool lost;
  };
  // In the silent row the request at 0 s is followed by probes at 1.5, 3.0 and 4.5 s; at 5 s the
  // latest is half a second old and the link is given up. In the late row the answer at 4.0 s
  // comes before the third probe is due, so there are two probes and no loss.
  const Case cases[] = {
      {"silent", {0x1A}, -1, {1.5, 3.0, 4.5}, true},
      {"answers late", {0x1A}, 4.0, {1.5, 3.0}, false},
      {"answers at once", {0x85}, 0.05, {}, false},
      {"no answer expected", {0x04, 0x01, 0x01, 0x23}, -1, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The engine and the fake radio live on from row to row, so the fixture is reset by hand and
    // the recorded writes, calls and lines are cleared.
    TearDown();
    SetUp();
    ble.writes.clear();
    ble.calls.clear();
    console.clear();
    int down = 0;
    auto status = manager->OnBLEStatusChanged.Subscribe([&](bool up) { down += up ? 0 : 1; });
    Connect();
    // Lets the first keep-alive go out before the clock for this row starts.
    RunFor(0.1);
    // BringUp has already initialised the radio, so restarts are counted from here.
    const int starts = ble.Count("Initialize");
    const double t0 = engine::Time::time();
    manager->SendData2Toy(c.request);
    bool answered = false;
    // A loss at 5 s and a restart 3 s later end at 8 s, which leaves a second to spare.
    while (engine::Time::time() < t0 + 9.0) {
      if (!answered && c.answerAt >= 0 && engine::Time::time() >= t0 + c.answerAt) {
        answered = true;
        // A report that has nothing to do with the request, to show that the kind of answer does
        // not matter.
        const std::vector<uint8_t> sensor = {0x21, 0x05};
        Deliver([&] { ble.onData(ToyAddress, std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC), sensor); });
      } else {
        engine_.RunFrame();
      }
    }
    std::vector<double> probes = ble.WriteTimes({0x22});
    ASSERT_EQ(probes.size(), c.probes.size());
    // The 0.05 s tolerance is three frames.
    for (std::size_t i = 0; i < probes.size(); ++i) EXPECT_NEAR(probes[i] - t0, c.probes[i], 0.05) << i;
    EXPECT_EQ(down, c.lost ? 1 : 0);
    EXPECT_EQ(Logged("CONNECTION: ConnectionDisconnectedScanAgain Unanswered"), c.lost);
    EXPECT_EQ(ble.Count("Initialize") - starts, c.lost ? 1 : 0) << "restarted 3 s after the loss";
  }
}

}  // namespace

TEST_F(BLEManagerLifecycleTest, LinkLostWhileSubscribingNeverCountsAsConnected) {
  BringUp();
  Discover();  // both characteristics seen: the subscription waits its half second
  Deliver([this] { ble.onDisconnect("link lost"); });
  RunFor(1.0);
  EXPECT_FALSE(manager->IsConnectedToToy());
  // A second is twice the subscription's delay, so the loss must have cancelled the pending
  // subscription rather than postponed it.
  EXPECT_EQ(ble.Count("Subscribe"), 0);
  EXPECT_FALSE(Logged("BLEManager/SubscribeCharacteristics _isConnected=True"));
}

// A start made in the very frame of a loss, before the radio has shut down: the old link's
// shutdown and its late callbacks leave the new start alone, and the loss's restart never comes.
TEST_F(BLEManagerLifecycleTest, AStartBeforeTheLostLinkHasShutDownKeepsTheRadio) {
  Connect();
  // Copies of the first link's callbacks, taken before the new start gives the radio its own, so
  // that they can be fired late.
  auto oldDisconnect = ble.onDisconnect;
  auto oldCharacteristic = ble.onCharacteristic;
  Deliver([this] { ble.onDisconnect("link lost"); });
  EXPECT_FALSE(manager->IsConnectedToToy()) << "down for sending from the loss on";
  ble.calls.clear();
  manager->StartBLE();
  // Covers the 0.1 s within which a lost link normally shuts the radio down, as LinkLossTest
  // shows.
  RunFor(0.2);
  EXPECT_EQ(ble.Count("DeInitialize"), 0) << "the old shutdown must not stop the new start";
  Deliver([this] { ble.initSuccess(); });

  // Marks the end of the console so far; the comparison below then sees just what the late
  // callbacks log.
  std::size_t mark = console.size();
  Deliver([&] {
    oldDisconnect("late");
    oldCharacteristic(ToyAddress, std::string(BLEConstants::SERVICE_UUID),
                      std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC));
  });
  EXPECT_EQ(ConsoleSince(mark), std::vector<std::string>{}) << "callbacks of the old link do nothing";

  Discover();
  RunUntilConnected();
  RunFor(4);
  // The single Initialize is the one from StartBLE, since the calls were cleared before it; four
  // seconds have passed the moment of the loss's own restart.
  EXPECT_EQ(ble.Count("Initialize"), 1) << "no restart of the loss";
  EXPECT_TRUE(manager->IsConnectedToToy());
}

// A link lost while something runs on the toy: on the next link the keep-alive waits for the
// toy's mode report (a keep-alive would put the toy back into app mode mid-prank), then
// follows disableBabbleBack as the report's listeners left it. A loss while nothing runs
// changes nothing.
TEST_F(BLEManagerLifecycleTest, AfterALossMidPrankTheKeepAliveWaitsForTheToysMode) {
  const std::vector<uint8_t> keepAlive = {0x50, 0x8D};
  // Both passes use the same manager, so the idle one begins with StartBLE instead of the first
  // frame that Connect runs.
  for (bool running : {true, false}) {
    SCOPED_TRACE(running ? "running" : "idle");
    if (running) {
      Connect();
    } else {
      manager->StartBLE();
      Deliver([this] { ble.initSuccess(); });
      Discover();
      RunUntilConnected();
    }
    // Must be set before the loss: what runs at that moment decides whether the next link waits
    // for the mode report, and the flag is raised again right after it.
    manager->disableBabbleBack = !running;
    Deliver([this] { ble.onDisconnect("out of range"); });
    manager->disableBabbleBack = true;  // the in-progress screen hidden by the pairing screen
    RunFor(3.2);
    // The restart comes 3 s after the loss, but the radio's success has to be delivered by hand
    // before a scan.
    Deliver([this] { ble.initSuccess(); });
    Discover();
    RunUntilConnected();
    const std::size_t before = ble.WriteTimes(keepAlive).size();
    // Longer than one keep-alive interval, so silence means that the keep-alive is held back and
    // not merely not due yet.
    RunFor(6);
    if (!running) {
      EXPECT_GE(ble.WriteTimes(keepAlive).size() - before, 1u);
      continue;
    }
    EXPECT_EQ(ble.WriteTimes(keepAlive).size() - before, 0u);
    const std::vector<uint8_t> idle = {0x1A, 0x00};
    // The report arrives with disableBabbleBack true, so the wait ends and one keep-alive goes out
    // within 0.1 s.
    Deliver([&] { ble.onData(ToyAddress, std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC), idle); });
    RunFor(0.1);
    EXPECT_EQ(ble.WriteTimes(keepAlive).size() - before, 1u) << "the toy runs nothing: the keep-alive is due";
  }
}

// One link from the first frame to its loss and the restart, phase by phase, with what the
// phase tells the rest of the app. An answer that comes after the link went down changes nothing.
TEST_F(BLEManagerLifecycleTest, LinkPhasesFromTheFirstFrameToTheRestart) {
  using P = LinkPhase;
  const uint8_t accepted[] = {0x04, 0x01};
  const uint8_t refused[] = {0x04, 0x00};
  // One step of a continuous story: act moves the link on from where the step before left it, so
  // steps cannot be reordered or run alone. The other fields are what must hold right after it.
  struct Step {
    const char* what;
    std::function<void()> act;
    P phase;
    bool connected;
    bool authenticated;
  };
  const Step steps[] = {
      {"created", [] {}, P::Off, false, false},
      {"first frame", [this] { engine_.RunFrame(); }, P::Initialising, false, false},
      {"radio up", [this] { Deliver([this] { ble.initSuccess(); }); }, P::Ready, false, false},
      {"scan", [this] { manager->StartScanningForToy(false); }, P::Scanning, false, false},
      {"toy found", [this] { Deliver([this] { ble.onDevice(ToyAddress, std::string(BLEConstants::DEVICE_NAME)); }); },
       P::Connecting, false, false},
      {"both characteristics",
       [this] {
         Deliver([this] {
           ble.onCharacteristic(ToyAddress, std::string(BLEConstants::SERVICE_UUID),
                                std::string(BLEConstants::WRITE_CHARACTERISTIC));
           ble.onCharacteristic(ToyAddress, std::string(BLEConstants::SERVICE_UUID),
                                std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC));
         });
       },
       P::Subscribing, false, false},
      {"subscribed", [this] { RunUntilConnected(); }, P::AwaitingAuth, true, false},
      {"accepted",
       [&] {
         // Asking first is what makes the answer count; the same goes for the refusal in the next
         // step.
         manager->SendAuthenticationRequest(0);
         manager->DataReceived(accepted);
       },
       P::Authenticated, true, true},
      {"refused",
       [&] {
         // A refusal takes away the authentication but keeps the link, which falls back to
         // AwaitingAuth and stays connected.
         manager->SendAuthenticationRequest(0);
         manager->DataReceived(refused);
       },
       P::AwaitingAuth, true, false},
      {"lost", [this] {
         // Leaves a request open when the link drops, so the acceptance in the next step is a late
         // answer to a real question and must still not authenticate a closing link.
         manager->SendAuthenticationRequest(0);
         Deliver([this] { ble.onDisconnect("link lost"); });
       },
       P::Closing, false, false},
      {"a late acceptance", [&] { manager->DataReceived(accepted); }, P::Closing, false, false},
      {"radio shut down", [this] { RunFor(0.1); }, P::Off, false, false},
      {"restart", [this] { RunFor(3.0); }, P::Initialising, false, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(manager->linkPhase(), step.phase) << ToString(manager->linkPhase());
    EXPECT_EQ(manager->IsConnectedToToy(), step.connected);
    EXPECT_EQ(manager->IsAuthenticated(), step.authenticated);
  }
  EXPECT_EQ(manager->deviceAddress(), "") << "a new start knows no toy yet";
  // The request left open by the loss is not carried over to the new start.
  EXPECT_EQ(manager->unansweredRequests(), 0);
}

// A connection the pairing flow gave up on starts no subscription when its characteristics
// come late, and its loss reported late restarts nothing of the next start.
TEST_F(BLEManagerLifecycleTest, AnAbandonedConnectionStaysAbandoned) {
  BringUp();
  manager->StartScanningForToy(false);
  Deliver([this] { ble.onDevice(ToyAddress, std::string(BLEConstants::DEVICE_NAME)); });
  ASSERT_EQ(manager->linkPhase(), LinkPhase::Connecting);
  manager->AbandonLink();
  EXPECT_EQ(manager->linkPhase(), LinkPhase::Abandoned);
  EXPECT_EQ(ble.Count("Disconnect " + std::string(ToyAddress)), 1);
  // Giving up again is harmless: the phase is already Abandoned, so no second Disconnect is sent.
  manager->AbandonLink();
  EXPECT_EQ(ble.Count("Disconnect " + std::string(ToyAddress)), 1) << "given up once";

  Deliver([this] {
    ble.onCharacteristic(ToyAddress, std::string(BLEConstants::SERVICE_UUID),
                         std::string(BLEConstants::WRITE_CHARACTERISTIC));
    ble.onCharacteristic(ToyAddress, std::string(BLEConstants::SERVICE_UUID),
                         std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC));
  });
  // Twice the half second after which both characteristics would normally lead to a subscription.
  RunFor(1.0);
  EXPECT_EQ(ble.Count("Subscribe"), 0);
  EXPECT_FALSE(manager->IsConnectedToToy());
  EXPECT_EQ(manager->linkPhase(), LinkPhase::Abandoned);

  // The next search connects anew, and its link works.
  auto oldDisconnect = ble.onDisconnect;
  manager->StartBLE();
  Deliver([this] { ble.initSuccess(); });
  Discover();
  RunUntilConnected();
  // Fires the abandoned connection's callback while the new link is up; it must neither take that
  // link down nor schedule a restart.
  Deliver([&] { oldDisconnect("late"); });
  RunFor(4);
  EXPECT_TRUE(manager->IsConnectedToToy());
  // One from BringUp and one from StartBLE above; a third would be a restart caused by the old
  // connection.
  EXPECT_EQ(ble.Count("Initialize"), 2) << "no restart of the old connection's loss";
}
