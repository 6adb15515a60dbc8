/*
 * Drives the BlueZ central against a served BlueZ and a virtual toy over a private D-Bus, with
 * faults injected through control lines. A fixture owns both ends and Run turns them in one
 * thread; radio callbacks append to the fixture's vectors and counters, which the tests then wait
 * on and compare. A typical test starts the server, makes the central, then goes through Init,
 * scan, Connect and Subscribe in that order before it writes or breaks something. Table-driven
 * tests reuse one fixture for several cases, so they tear down and clear the records in between.
 */
#include "devices/ble_bluez/BluezCentral.h"

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "devices/ble_bluez_toy/BluezToyServer.h"
#include "game/comms/BLEConstants.h"
#include "tests/devices/ble_bluez/PrivateBus.h"
#include "toy/VirtualToy.h"

// Named, not anonymous: the test sources are compiled together in one unit.
namespace bluez_central_test {

const std::string kToy = "D0:0D:A0:00:00:01";
const std::string kWrite(BLEConstants::WRITE_CHARACTERISTIC);
const std::string kNotify(BLEConstants::SUBSCRIBE_CHARACTERISTIC);
const std::string kService(BLEConstants::SERVICE_UUID);

// The stand-in BlueZ with the virtual toy and the radio under test, on one private bus, both
// read from this thread: Run turns the loop until a condition holds or the time is up.
class BluezFixture : public ::testing::Test {
 public:
  void SetUp() override {
    if (!bus_.ok()) GTEST_SKIP() << "dbus-daemon is not available";
    start_ = std::chrono::steady_clock::now();
  }

  // The server refers to the toy and the connection by reference, so a second call needs server_
  // reset first: replacing toy_ under a live server would leave it a dead toy.
  void StartServer(BluezToyServer::Options options = {}) {
    serverBus_ = sdbus::createSessionBusConnectionWithAddress(bus_.address());
    toy_ = std::make_unique<VirtualToy>();
    server_ = std::make_unique<BluezToyServer>(*toy_, *serverBus_, options);
    toy_->SetOutputSink([this](const ToyOutput& o) {
      // Run may drop the server while the toy lives on and still advances, so the sink looks at
      // server_ at the time of the output.
      if (server_) server_->OnToyOutput(o);
    });
  }

  void MakeCentral(BluezCentral::Settings settings = {}) {
    settings.busAddress = bus_.address();
    central_ = std::make_unique<BluezCentral>(settings);
    central_->SetLogSink([this](std::string_view line) { notes_.emplace_back(line); });
  }

  double Now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

  // Turns server, toy and radio about once a millisecond. Without a condition it runs for the
  // whole time and returns true; with one it returns as soon as the condition holds, and asks once
  // more after the deadline. central_ must exist, while the server and the toy may be absent.
  bool Run(double seconds, const std::function<bool()>& until = {}) {
    const double end = Now() + seconds;
    while (Now() < end) {
      if (serverBus_) {
        // Serving a connection whose bus was killed throws. The server goes before the connection
        // it uses; later turns skip the serving but still pump the radio, which can then notice
        // the loss itself.
        try {
          while (serverBus_->processPendingRequest()) {
          }
        } catch (const sdbus::Error&) {
          // The bus is gone (a test ended it).
          server_.reset();
          serverBus_.reset();
        }
      }
      if (toy_) toy_->Advance(Now());
      central_->Pump();
      if (until && until()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return until ? until() : true;
  }

  // Initialises the radio; the error text, or nothing on success.
  std::optional<std::string> Init() {
    // Cleared before the call, so the first callback decides the result. A later error still lands
    // in errors_ but leaves initError_ as it was, and a later success raises ups_ again without
    // Init running.
    initDone_ = false;
    initError_.reset();
    // Later errors of the radio keep coming here: only members are captured.
    central_->Initialize(true, false, [this] {
      initDone_ = true;
      ++ups_;
    }, [this](engine::IBLECentral::Error type, const std::string& e) {
      errors_.push_back(e);
      errorTypes_.push_back(type);
      if (!initDone_) {
        initError_ = e;
        initErrorType_ = type;
      }
      initDone_ = true;
    });
    Run(20, [&] { return initDone_; });
    return initError_;
  }

  void ScanAndConnect() {
    ASSERT_EQ(Init(), std::nullopt);
    // Entries are stored as address, space, name. The wait below ends at once if found_ already
    // has one, so a repeated scan needs it cleared first.
    central_->ScanForPeripheralsWithServices({}, [this](const std::string& a, const std::string& n) {
      found_.push_back(a + " " + n);
    }, false, true, 255);
    ASSERT_TRUE(Run(10, [&] { return !found_.empty(); }));
    central_->StopScan();
    Connect();
  }

  void Connect() {
    // Cleared so that the count below belongs to this connection; lost_ is left to the caller, and
    // an old entry there would end the wait at once.
    chars_.clear();
    central_->ConnectToPeripheral(
        kToy, [this](const std::string&) { ++connects_; }, nullptr,
        [this](const std::string&, const std::string& s, const std::string& c) { chars_.push_back(s + "/" + c); },
        [this](const std::string& a) { lost_.push_back(a); });
    // Four is the toy's full list: two generic access characteristics, the write one and the
    // notify one. A loss ends the wait too, so returning from here does not prove a link; several
    // tests check chars_.size() afterwards.
    ASSERT_TRUE(Run(10, [&] { return chars_.size() == 4 || !lost_.empty(); }));
  }

  void Subscribe() {
    central_->SubscribeCharacteristicWithDeviceAddress(kToy, kService, kNotify, nullptr,
                                                       [this](const std::string&, const std::string&,
                                                              std::span<const uint8_t> d) {
                                                         data_.emplace_back(d.begin(), d.end());
                                                       });
    // Waits for the server's own count of sessions rather than a callback, so success means the
    // subscription has reached the far end.
    ASSERT_TRUE(Run(10, [&] { return server_->notifySessions() == 1; })) << ::testing::PrintToString(errors_);
  }

  void Write(std::vector<uint8_t> bytes) {
    central_->WriteCharacteristic(kToy, kService, kWrite, bytes, false, nullptr);
  }

  bool Noted(std::string_view text) const {
    for (const auto& n : notes_) {
      if (n.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Declared first and so destroyed last: members go in reverse order, the radio before the
  // server, the server before the toy and the connection it uses, and the bus after them.
  PrivateBus bus_;
  std::chrono::steady_clock::time_point start_;
  std::unique_ptr<sdbus::IConnection> serverBus_;
  std::unique_ptr<VirtualToy> toy_;
  std::unique_ptr<BluezToyServer> server_;
  std::unique_ptr<BluezCentral> central_;
  std::vector<std::string> notes_;
  std::vector<std::string> errors_;
  std::vector<engine::IBLECentral::Error> errorTypes_;
  std::vector<std::string> found_;
  std::vector<std::string> chars_;
  std::vector<std::string> lost_;
  std::vector<std::vector<uint8_t>> data_;
  int connects_ = 0;
  int ups_ = 0;
  bool initDone_ = false;
  std::optional<std::string> initError_;
  engine::IBLECentral::Error initErrorType_ = engine::IBLECentral::Error::None;
};

TEST_F(BluezFixture, InitialiseReportsWhatIsMissing) {
  struct Case {
    const char* what;
    bool server;
    BluezToyServer::Options options;
    std::string adapter;
    std::vector<std::string> expected;
    engine::IBLECentral::Error type;
  };
  using E = engine::IBLECentral::Error;
  // The flags after the adapter name separate the first two cases: absent is {true, false},
  // present but off is {false, true}. The third keeps the default adapter and asks for hci7
  // instead; the last starts no server, so nobody owns the BlueZ name on the bus.
  const std::vector<Case> cases = {
      {"no adapter", true, {"hci0", true, false}, "", {"Bluetooth LE Not Enabled"}, E::AdapterMissing},
      {"adapter off", true, {"hci0", false, true}, "", {"Bluetooth LE Powered Off"}, E::AdapterOff},
      {"no such adapter", true, {}, "hci7", {"Bluetooth LE Not Enabled"}, E::AdapterMissing},
      {"BlueZ not running", false, {}, "", {"BlueZ is not running", "sudo systemctl start bluetooth"},
       E::ServiceUnavailable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.server) StartServer(c.options);
    BluezCentral::Settings settings;
    settings.adapter = c.adapter;
    MakeCentral(settings);
    auto error = Init();
    ASSERT_TRUE(error.has_value());
    for (const auto& part : c.expected) EXPECT_NE(error->find(part), std::string::npos) << *error;
    EXPECT_EQ(initErrorType_, c.type) << engine::ToString(initErrorType_);
    EXPECT_FALSE(central_->initialized());
    EXPECT_EQ(central_->signalMatches(), 0);
    EXPECT_EQ(central_->pendingCalls(), 0);
    central_.reset();
    server_.reset();
    toy_.reset();
    serverBus_.reset();
  }
}

// Uses a local central and a path with no socket behind it. No server takes part, so a single Pump
// has to deliver the failure; a central that kept waiting would leave type at None.
TEST_F(BluezFixture, NoBusIsAClearErrorNotAHang) {
  BluezCentral::Settings settings;
  settings.busAddress = "unix:path=/nonexistent/doda-bus";
  BluezCentral central(settings);
  std::string error;
  engine::IBLECentral::Error type = engine::IBLECentral::Error::None;
  central.Initialize(true, false, nullptr, [&](engine::IBLECentral::Error t, const std::string& e) {
    error = e;
    type = t;
  });
  central.Pump();
  EXPECT_EQ(type, engine::IBLECentral::Error::BusLost);
  EXPECT_NE(error.find("cannot connect to the bus unix:path=/nonexistent/doda-bus"), std::string::npos) << error;
  EXPECT_NE(error.find("systemctl"), std::string::npos) << error;
}

// BlueZ's own policy lets only root and the bluetooth group call it; a refusal names the fix.
TEST(BluezPolicy, ARefusedCallNamesTheBluetoothGroup) {
  // The rule denies just the ObjectManager interface of org.bluez. The name is still on the bus,
  // so the radio meets a refusal, which must be told apart from a service that is not running.
  PrivateBus bus("<deny send_destination=\"org.bluez\" send_interface=\"org.freedesktop.DBus.ObjectManager\"/>");
  if (!bus.ok()) GTEST_SKIP() << "dbus-daemon is not available";
  auto serverBus = sdbus::createSessionBusConnectionWithAddress(bus.address());
  VirtualToy toy;
  BluezToyServer server(toy, *serverBus, {});
  BluezCentral::Settings settings;
  settings.busAddress = bus.address();
  BluezCentral central(settings);
  std::string error;
  engine::IBLECentral::Error type = engine::IBLECentral::Error::None;
  central.Initialize(true, false, nullptr, [&](engine::IBLECentral::Error t, const std::string& e) {
    error = e;
    type = t;
  });
  // At most 2000 turns with a 1 ms sleep, so at least two seconds before it gives up; the checks
  // below then fail on an empty text.
  for (int i = 0; i < 2000 && error.empty(); ++i) {
    while (serverBus->processPendingRequest()) {
    }
    central.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_NE(error.find("BlueZ refused"), std::string::npos) << error;
  EXPECT_EQ(type, engine::IBLECentral::Error::Refused);
  EXPECT_NE(error.find("sudo adduser $USER bluetooth"), std::string::npos) << error;
  EXPECT_FALSE(central.initialized());
}

TEST_F(BluezFixture, FindsConnectsSubscribesWritesAndLeavesNothingBehind) {
  StartServer();
  MakeCentral();
  ScanAndConnect();
  EXPECT_EQ(found_, std::vector<std::string>{kToy + " TarrowBLE"});
  EXPECT_EQ(connects_, 1);
  // Every characteristic of every service, in handle order: the generic access ones first.
  EXPECT_EQ(chars_, (std::vector<std::string>{"00001800-0000-1000-8000-00805f9b34fb/00002a00-0000-1000-8000-00805f9b34fb",
                                              "00001800-0000-1000-8000-00805f9b34fb/00002a01-0000-1000-8000-00805f9b34fb",
                                              kService + "/" + kWrite, kService + "/" + kNotify}));
  Subscribe();
  // The write characteristic allows only writes without response: the stand-in refuses any other.
  Write({0x22});
  ASSERT_TRUE(Run(2, [&] { return !data_.empty(); }));
  EXPECT_EQ(data_[0], (std::vector<uint8_t>{0x22, 200}));
  EXPECT_TRUE(errors_.empty());
  // A host at rest waits on the bus: a quiet link has nothing due, a call in flight its timeout.
  Run(0.3);
  EXPECT_GE(central_->pollFd(), 0);
  EXPECT_GT(central_->SecondsToNextDue(), 60);

  bool disconnected = false;
  central_->DisconnectPeripheral(kToy, [&](const std::string&) { disconnected = true; });
  // The disconnect is now in flight, so the next due time falls from over 60 s to at most 5.5 s; a
  // host sleeping until then still wakes for the timeout.
  EXPECT_LE(central_->SecondsToNextDue(), 5.5);
  ASSERT_TRUE(Run(2, [&] { return disconnected && !server_->connected(); }));
  bool down = false;
  central_->DeInitialize([&] { down = true; });
  ASSERT_TRUE(Run(1, [&] { return down; }));
  Run(0.2);
  EXPECT_TRUE(lost_.empty());
  EXPECT_EQ(server_->notifySessions(), 0);
  EXPECT_EQ(central_->signalMatches(), 0);
  EXPECT_EQ(central_->pendingCalls(), 0);
  EXPECT_FALSE(server_->discovering());
}

// BlueZ keeps an object for a device it has seen. A second scan while the toy is off must not
// report that remembered object; the address counts again once the toy advertises.
TEST_F(BluezFixture, ACachedDeviceIsNotFoundUntilItAdvertisesAgain) {
  StartServer();
  MakeCentral();
  ASSERT_EQ(Init(), std::nullopt);
  auto scan = [&] {
    central_->ScanForPeripheralsWithServices({}, [this](const std::string& a, const std::string&) { found_.push_back(a); },
                                             false, true, 255);
  };
  scan();
  ASSERT_TRUE(Run(3, [&] { return found_.size() == 1; }));
  central_->StopScan();
  ToyControls::Run(*toy_, "off");
  Run(0.2);
  scan();
  EXPECT_FALSE(Run(1.5, [&] { return found_.size() > 1; })) << "a remembered device was reported as seen";
  ToyControls::Run(*toy_, "on");
  EXPECT_TRUE(Run(2, [&] { return found_.size() == 2; }));
}

// A write BlueZ leaves unanswered fails as a timeout, not as a radio switched off.
TEST_F(BluezFixture, AnUnansweredWriteIsATimeout) {
  StartServer();
  BluezCentral::Settings settings;
  settings.callTimeout = 0.5;
  MakeCentral(settings);
  ScanAndConnect();
  Subscribe();
  // Set after Subscribe, so the earlier calls are answered and the write is the one left hanging.
  ASSERT_TRUE(server_->Control("bluez hang WriteValue").ok);
  Write({0x22});
  ASSERT_TRUE(Run(10, [&] { return !errors_.empty(); }));
  EXPECT_EQ(errors_.back(), "Failed to write characteristic");
  EXPECT_EQ(errorTypes_.back(), engine::IBLECentral::Error::Timeout) << engine::ToString(errorTypes_.back());
}

// Whatever ends the link, the app must hear of exactly one loss, and the note must show which path
// noticed it.
TEST_F(BluezFixture, LinkFaultsAreReportedOnceAsALostLink) {
  struct Case {
    const char* what;
    // Runs after ConnectToPeripheral; true: after the characteristics were reported.
    bool connected;
    std::function<void(BluezFixture&)> fault;
    const char* note;
  };
  const std::vector<Case> cases = {
      {"toy drops the link", true, [](BluezFixture& f) { ToyControls::Run(*f.toy_, "drop"); }, "Connected went false"},
      {"toy out of range", true, [](BluezFixture& f) { ToyControls::Run(*f.toy_, "range out"); }, "Connected went false"},
      {"adapter switched off", true, [](BluezFixture& f) { f.server_->Control("bluez adapter off"); }, "powered off"},
      {"adapter unplugged", true, [](BluezFixture& f) { f.server_->Control("bluez adapter gone"); }, "adapter"},
      {"toy switched off mid-connect", false, [](BluezFixture& f) { ToyControls::Run(*f.toy_, "off"); }, "Device1.Connect"},
      {"Connect never answers", false, [](BluezFixture& f) { f.server_->Control("bluez hang Connect"); }, "did not answer within 0.5 s"},
      // Last: the bus does not come back.
      {"the bus goes away", true, [](BluezFixture& f) { f.bus_.Kill(); }, "the D-Bus connection is gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartServer();
    BluezCentral::Settings settings;
    // Gives the hanging Connect its 0.5 s, the same number its expected note contains.
    settings.connectTimeout = 0.5;
    MakeCentral(settings);
    ASSERT_EQ(Init(), std::nullopt);
    central_->ScanForPeripheralsWithServices({}, [this](const std::string& a, const std::string&) { found_.push_back(a); },
                                             false, true, 255);
    ASSERT_TRUE(Run(3, [&] { return !found_.empty(); }));
    central_->StopScan();
    // Applied before Connect, so the attempt itself fails; Connect then returns because lost_ has
    // an entry, not because characteristics arrived.
    if (!c.connected) c.fault(*this);
    Connect();
    if (c.connected) {
      ASSERT_EQ(chars_.size(), 4u);
      Subscribe();
      c.fault(*this);
    }
    ASSERT_TRUE(Run(2, [&] { return !lost_.empty(); }));
    // Keeps turning after the first report, so a second one would make lost_ longer than one
    // entry.
    Run(0.3);
    EXPECT_EQ(lost_, std::vector<std::string>{kToy});
    EXPECT_TRUE(Noted(c.note)) << c.note;
    EXPECT_FALSE(central_->connected());
    EXPECT_EQ(central_->pendingCalls(), 0);
    central_->DeInitialize(nullptr);
    Run(2, [&] { return central_->signalMatches() == 0; });
    EXPECT_EQ(central_->signalMatches(), 0);
    central_.reset();
    server_.reset();
    toy_.reset();
    serverBus_.reset();
    // The records outlive the case; an old loss or address would satisfy the next case's waits
    // before anything happened.
    found_.clear();
    lost_.clear();
    notes_.clear();
    errors_.clear();
  }
}

TEST_F(BluezFixture, ManyDropsAndReconnectsEndWithOneSubscription) {
  StartServer();
  MakeCentral();
  for (int cycle = 0; cycle < 20; ++cycle) {
    SCOPED_TRACE(cycle);
    found_.clear();
    lost_.clear();
    ScanAndConnect();
    ASSERT_EQ(chars_.size(), 4u);
    Subscribe();
    ToyControls::Run(*toy_, "drop");
    ASSERT_TRUE(Run(2, [&] { return !lost_.empty(); }));
    // The teardown is asked for even though the link is already lost; these calls must finish
    // without leaving a match or a pending call.
    central_->UnSubscribeCharacteristic(kToy, kService, kNotify, nullptr);
    central_->DisconnectPeripheral(kToy, nullptr);
    central_->DeInitialize(nullptr);
    Run(2, [&] { return central_->signalMatches() == 0 && central_->pendingCalls() == 0; });
    ASSERT_EQ(central_->signalMatches(), 0);
    ASSERT_EQ(central_->pendingCalls(), 0);
  }
  found_.clear();
  lost_.clear();
  ScanAndConnect();
  Subscribe();
  data_.clear();
  Write({0x22});
  Run(2, [&] { return !data_.empty(); });
  // Extra turns after the first answer: a subscription left from an earlier cycle would deliver
  // the same bytes again, and data_ would hold more than one entry.
  Run(0.3);
  EXPECT_EQ(server_->notifySessions(), 1);
  EXPECT_EQ(data_.size(), 1u) << "one notification per answer";
  EXPECT_EQ(central_->signalMatches(), 2);
}

// BlueZ or the bus going away ends the link once; the radio stays wanted, so when they are back
// it comes up by itself (its success callback again) and a new link works.
TEST_F(BluezFixture, BluezOrTheBusRestartingEndsTheLinkAndTheRadioComesBack) {
  struct Case {
    const char* what;
    std::function<void(BluezFixture&)> stop;
    std::function<void(BluezFixture&)> start;
    const char* note;
    // What the radio says while they are away (empty: not looked at, the return is at once).
    std::string trouble;
    // The app's own road meanwhile: it shuts the radio down and starts it again.
    bool appRestarts = false;
  };
  const auto stopService = [](BluezFixture& f) { f.server_->Control("bluez service stop"); };
  const auto startService = [](BluezFixture& f) { f.server_->Control("bluez service start"); };
  const auto killBus = [](BluezFixture& f) {
    f.bus_.Kill();
    f.server_.reset();
    f.toy_.reset();
    f.serverBus_.reset();
  };
  // The radio was given its address once, in MakeCentral, so the bus has to come back under that
  // address for it to reconnect.
  const auto restartBus = [](BluezFixture& f) {
    ASSERT_TRUE(f.bus_.Restart());
    f.StartServer();
  };
  const std::vector<Case> cases = {
      {"bluetoothd stops and starts", stopService, startService, "BlueZ left the bus", "Waiting for the Bluetooth service..."},
      {"bluetoothd replaced at once", [](BluezFixture& f) { f.server_->Control("bluez service restart"); },
       [](BluezFixture&) {}, "BlueZ left the bus", ""},
      {"bluetoothd away while the app restarts the radio", stopService, startService, "BlueZ left the bus",
       "Waiting for the Bluetooth service...", true},
      {"the bus restarts", killBus, restartBus, "the D-Bus connection is gone", "Reconnecting to the bus..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartServer();
    MakeCentral();
    // Counted from zero per case: Init makes it 1, upsBefore is 1, and the return must make it 2.
    ups_ = 0;
    ScanAndConnect();
    ASSERT_EQ(chars_.size(), 4u);
    Subscribe();
    // Taken before the stop, because a service replaced at once may be back, and counted, before
    // the checks below are done.
    const int upsBefore = ups_;
    c.stop(*this);
    ASSERT_TRUE(Run(10, [&] { return !lost_.empty(); }));
    Run(0.3);
    EXPECT_EQ(lost_, std::vector<std::string>{kToy});
    EXPECT_TRUE(Noted(c.note)) << c.note;
    EXPECT_FALSE(central_->connected());
    EXPECT_EQ(central_->pendingCalls(), 0);
    if (!c.trouble.empty()) {
      EXPECT_FALSE(central_->initialized());
      EXPECT_EQ(central_->condition().text, c.trouble);
      EXPECT_NE(central_->condition().error, engine::IBLECentral::Error::None);
    }
    // The app's start fails while BlueZ is away, yet the radio stays wanted, so its success
    // callback comes after the service returns and ups_ still rises by one.
    if (c.appRestarts) {
      central_->DisconnectPeripheral(kToy, nullptr);
      central_->DeInitialize(nullptr);
      auto error = Init();
      ASSERT_TRUE(error.has_value());
      EXPECT_NE(error->find("BlueZ is not running"), std::string::npos) << *error;
    }
    c.start(*this);
    ASSERT_TRUE(Run(20, [&] { return ups_ > upsBefore && central_->initialized(); }));
    EXPECT_EQ(ups_, upsBefore + 1);
    EXPECT_EQ(central_->condition().text, "");
    EXPECT_EQ(central_->condition().error, engine::IBLECentral::Error::None);
    // Entries from before the stop would end the scan wait and Connect's wait at once.
    found_.clear();
    lost_.clear();
    central_->ScanForPeripheralsWithServices({}, [this](const std::string& a, const std::string&) { found_.push_back(a); },
                                             false, true, 255);
    ASSERT_TRUE(Run(10, [&] { return !found_.empty(); }));
    central_->StopScan();
    Connect();
    ASSERT_EQ(chars_.size(), 4u);
    Subscribe();
    data_.clear();
    Write({0x22});
    ASSERT_TRUE(Run(5, [&] { return !data_.empty(); }));
    EXPECT_EQ(data_[0], (std::vector<uint8_t>{0x22, 200}));
    central_.reset();
    server_.reset();
    toy_.reset();
    serverBus_.reset();
    found_.clear();
    lost_.clear();
    notes_.clear();
    errors_.clear();
  }
}

}  // namespace bluez_central_test
