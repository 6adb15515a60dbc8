/*
 * Checks the simulated radio with its in-process toy, where time is a frame counter and nothing
 * depends on the real clock. A test calls the radio, runs frames and compares the recorded
 * callback lines, often as a whole list, so an extra or misplaced callback fails as well. Tests
 * that need a live link start with Link, which goes through initialise, scan, connect, discover
 * and subscribe and then empties the record. The radio may report only from inside a pump, which
 * the recorder checks for each line.
 */
#include "devices/ble_sim/SimulatedBLECentral.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/comms/BLEConstants.h"
#include "game/comms/HexText.h"

namespace {

const std::string kToy = "D0:0D:A0:00:00:01";
const std::string kService(BLEConstants::SERVICE_UUID);
const std::string kWrite(BLEConstants::WRITE_CHARACTERISTIC);
const std::string kNotify(BLEConstants::SUBSCRIBE_CHARACTERISTIC);

std::string Hex(std::span<const uint8_t> bytes) {
  std::string text = HexText::Dump("", bytes);
  // Dump ends its text with one extra character; without it the bytes 1A 00 read "1A 00".
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace

// The radio with an in-process toy, driven frame by frame at 60 Hz as the headless host does.
// Every callback is recorded as a line, and checked to run inside the pump.
class SimulatedBLECentralTest : public ::testing::Test {
 protected:
  SimulatedBLECentralTest() : sim(SimulatedBLECentral::InProcess()) {}

  void Frame() {
    ++frame;
    // Computed from the count instead of summed, so rounding errors do not pile up and a delay
    // falls on the same frame in each run.
    now = frame / 60.0;
    inPump = true;
    sim->Pump(now);
    inPump = false;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs frames until a callback line starting with prefix is recorded (at most `seconds`).
  bool Until(std::string_view prefix, double seconds = 10) {
    const double end = now + seconds;
    std::size_t seen = events.size();
    while (now < end) {
      Frame();
      for (; seen < events.size(); ++seen) {
        if (events[seen].rfind(prefix, 0) == 0) return true;
      }
    }
    return false;
  }

  void Record(std::string line) {
    EXPECT_TRUE(inPump) << "callback outside the pump: " << line;
    events.push_back(std::move(line));
  }

  void Init() {
    sim->Initialize(
        true, false, [this] { Record("init"); }, [this](engine::IBLECentral::Error type, const std::string& e) {
          Record("error:" + e);
          // Pushed together with the "error:" line, so the two records keep the same order of
          // errors.
          errorTypes.push_back(type);
        });
  }
  void Scan() {
    sim->ScanForPeripheralsWithServices(
        {}, [this](const std::string& a, const std::string& n) { Record("device:" + a + "," + n); }, false, true, 255);
  }
  void Connect() {
    sim->ConnectToPeripheral(
        kToy, [this](const std::string& a) { Record("connect:" + a); }, nullptr,
        [this](const std::string&, const std::string& s, const std::string& c) { Record("char:" + s + "," + c); },
        [this](const std::string& a) { Record("disconnect:" + a); });
  }
  void Subscribe() {
    sim->SubscribeCharacteristicWithDeviceAddress(
        kToy, kService, kNotify, nullptr,
        [this](const std::string&, const std::string&, std::span<const uint8_t> d) { Record("data:" + Hex(d)); });
  }
  // The bytes live only until this returns, while the answer comes frames later, so the radio
  // cannot keep a view of them.
  void Write(std::string_view hex) {
    const auto bytes = HexText::Parse(hex);
    sim->WriteCharacteristic(kToy, kService, kWrite, bytes, false, nullptr);
  }
  // Initialised, found, connected, discovered and subscribed; the record cleared.
  void Link() {
    // The steps depend on each other: a frame delivers the initialisation, the toy is found before
    // it is connected, and the characteristic is discovered before it is subscribed. It can be
    // called again after a link is lost.
    Init();
    Frame();
    Scan();
    ASSERT_TRUE(Until("device:"));
    sim->StopScan();
    Connect();
    ASSERT_TRUE(Until("char:" + kService + "," + kNotify));
    Subscribe();
    Frame();
    events.clear();
  }

  std::unique_ptr<SimulatedBLECentral> sim;
  std::vector<std::string> events;
  // The type of every error, in order.
  std::vector<engine::IBLECentral::Error> errorTypes;
  int frame = 0;
  double now = 0;
  bool inPump = false;
};

TEST_F(SimulatedBLECentralTest, CallbacksComeInThePumpInOrderGenericAccessFirst) {
  Init();
  EXPECT_TRUE(events.empty()) << "nothing from inside the call";
  Frame();
  EXPECT_EQ(events, std::vector<std::string>{"init"});

  Scan();
  // 24 frames at 60 a second are 0.4 s, counted from the frame in which the scan was asked for.
  const int scanFrame = frame;
  ASSERT_TRUE(Until("device:"));
  EXPECT_EQ(events.back(), "device:" + kToy + ",TarrowBLE");
  EXPECT_EQ(frame - scanFrame, 24) << "seen 0.4 s after the scan started";

  events.clear();
  sim->StopScan();
  Connect();
  // Holds the frame in which each event came: after a frame the list is filled up to the number of
  // events, so frames[k] belongs to events[k], and two events in one frame would show as equal
  // numbers.
  std::vector<int> frames;
  const std::size_t before = events.size();
  // 40 frames are about 0.67 s, enough for the connection and the four characteristics; the
  // comparison below also fails if something more arrives.
  for (int i = 0; i < 40; ++i) {
    Frame();
    while (frames.size() < events.size() - before) frames.push_back(frame);
  }
  const std::vector<std::string> expected = {
      "connect:" + kToy,
      "char:00001800-0000-1000-8000-00805f9b34fb,00002a00-0000-1000-8000-00805f9b34fb",
      "char:00001800-0000-1000-8000-00805f9b34fb,00002a01-0000-1000-8000-00805f9b34fb",
      "char:" + kService + "," + kWrite,
      "char:" + kService + "," + kNotify,
  };
  EXPECT_EQ(events, expected);
  ASSERT_EQ(frames.size(), expected.size());
  // Starts at 1 because only the distances count, not the frame in which the connection came.
  for (std::size_t k = 1; k < frames.size(); ++k) EXPECT_EQ(frames[k], frames[k - 1] + 1) << "one frame apart";

  Subscribe();
  events.clear();
  // One frame is 16.7 ms and two are 33.3 ms, so answers due after 20 ms come in the second. Both
  // writes fall due together and must be answered in the order written.
  Write("1A");
  Write("22");
  Frame();
  EXPECT_TRUE(events.empty()) << "20 ms: not in the next frame";
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"data:1A 00", "data:22 C8"}));
}

TEST_F(SimulatedBLECentralTest, BluetoothOffFailsInitialize) {
  // Switched off before Init, so the failure takes the place of "init" and comes in the next pump
  // like any other callback.
  sim->SetBluetooth(false);
  Init();
  Frame();
  EXPECT_EQ(events, std::vector<std::string>{"error:Bluetooth LE Powered Off"});
  EXPECT_EQ(errorTypes, std::vector<engine::IBLECentral::Error>{engine::IBLECentral::Error::AdapterOff});
  Scan();
  // 60 frames are a full second, well beyond the 0.4 s in which a working radio finds the toy.
  Frames(60);
  EXPECT_EQ(events.size(), 1u) << "a radio that is off finds nothing";
}

TEST_F(SimulatedBLECentralTest, SwitchingBluetoothOffDropsTheLinkAndReportsIt) {
  Link();
  sim->SetBluetooth(false);
  EXPECT_TRUE(events.empty());
  Frame();
  // The link's end comes before the adapter error, both in the one frame after the switch.
  EXPECT_EQ(events, (std::vector<std::string>{"disconnect:" + kToy, "error:Bluetooth LE Powered Off"}));
  events.clear();
  Write("1A");
  Frame();
  EXPECT_EQ(events, std::vector<std::string>{"error:Failed to write characteristic"});
  // The toy's side must have lost the link too, or it would still count itself as connected.
  EXPECT_EQ(sim->toyState()->link, VirtualToy::Link::None);
}

TEST_F(SimulatedBLECentralTest, WritesWithoutALinkFail) {
  Init();
  Frame();
  events.clear();
  Write("50 8D");
  EXPECT_TRUE(events.empty());
  Frame();
  EXPECT_EQ(events, std::vector<std::string>{"error:Failed to write characteristic"});
}

// A toy control that ends a live link: the disconnect callback, and whether a new scan finds the
// toy before it is restored.
struct ToyFault {
  const char* name;
  const char* control;
  const char* restore;  // empty: the toy is back at once
};

class SimulatedBLECentralFaultTest : public SimulatedBLECentralTest,
                                     public ::testing::WithParamInterface<ToyFault> {};

TEST_P(SimulatedBLECentralFaultTest, LinkDropsAndAScanFindsTheToyOnceItIsBack) {
  const auto& fault = GetParam();
  Link();
  ASSERT_TRUE(sim->ToyControl(fault.control).ok);
  Frame();
  // Link emptied the record, so this also shows that the drop is reported once and without an
  // error.
  EXPECT_EQ(events, std::vector<std::string>{"disconnect:" + kToy});
  EXPECT_FALSE(sim->connected());

  events.clear();
  Scan();
  // An empty string has the null character first, so the drop case skips the wait and goes
  // straight to the search.
  if (*fault.restore) {
    EXPECT_FALSE(Until("device:", 2.0));
    ASSERT_TRUE(sim->ToyControl(fault.restore).ok);
  }
  // 0.5 s leaves room for the 0.4 s that finding takes. After a restore it is the scan already
  // running that has to find the toy.
  EXPECT_TRUE(Until("device:", 0.5));
  sim->StopScan();
  Connect();
  EXPECT_TRUE(Until("char:" + kService + "," + kNotify));
}

INSTANTIATE_TEST_SUITE_P(Controls, SimulatedBLECentralFaultTest,
                         ::testing::Values(ToyFault{"off", "off", "on"}, ToyFault{"range", "range out", "range in"},
                                           ToyFault{"drop", "drop", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A write made after the toy dropped the link but before the radio reported it counts as sent
// on that link and not as delivered; the next link starts its own count.
TEST_F(SimulatedBLECentralTest, TrafficCountsEachLinkAndWhatTheToyMissed) {
  Link();
  Write("50 8D");
  Write("1A");
  ASSERT_TRUE(sim->ToyControl("drop").ok);
  // The toy has dropped the link, but no frame has run since, so the radio still takes this write
  // as one on a live link.
  Write("22");
  Frame();
  Link();
  Write("50 8D");

  const auto links = sim->traffic();
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].number, 1);
  // up stays true for a link that has ended; end is what tells whether and how it ended.
  EXPECT_TRUE(links[0].up);
  EXPECT_EQ(links[0].subscriptions, 1);
  EXPECT_EQ(links[0].writes, 3u);
  // 50 8D is two bytes, 1A and 22 are one each: 4 sent. The toy missed the 22, so 2 writes with 3
  // bytes were delivered.
  EXPECT_EQ(links[0].bytes, 4u);
  ASSERT_TRUE(links[0].delivered);
  EXPECT_EQ(links[0].delivered->writes, 2u);
  EXPECT_EQ(links[0].delivered->bytes, 3u);
  EXPECT_EQ(links[0].delivered->subscriptions, 1u);
  EXPECT_EQ(links[0].end, "lost: dropped");

  EXPECT_EQ(links[1].number, 2);
  EXPECT_EQ(links[1].subscriptions, 1);
  EXPECT_EQ(links[1].writes, 1u);
  ASSERT_TRUE(links[1].delivered);
  EXPECT_EQ(links[1].delivered->writes, 1u);
  EXPECT_EQ(links[1].end, "");

  sim->DisconnectPeripheral(kToy, nullptr);
  // links is a copy taken while the second link was live, so the counts are fetched again to see
  // its end.
  EXPECT_EQ(sim->traffic().back().end, "closed by the app");
}

TEST_F(SimulatedBLECentralTest, ToyOffWhileConnectingDropsTheAttempt) {
  Init();
  Frame();
  Connect();
  // Six frames are 0.1 s, so the attempt is still under way: the record has no "connect:" line,
  // yet the failed attempt reports a disconnect.
  Frames(6);
  sim->ToyControl("off");
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"init", "disconnect:" + kToy}));
}

TEST_F(SimulatedBLECentralTest, SilentToyKeepsTheLinkAndAnswersNothing) {
  Link();
  sim->ToyControl("silent on");
  Write("1A");
  // Two seconds without an answer and without a disconnect: silence alone must not end the link.
  Frames(120);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(sim->connected());
  sim->ToyControl("silent off");
  Write("1A");
  Frames(3);
  // Just one answer: the write made during the silence is lost, not answered late.
  EXPECT_EQ(events, std::vector<std::string>{"data:1A 00"});
}

TEST_F(SimulatedBLECentralTest, SensorEventsAreNotified) {
  Link();
  sim->ToyControl("sensor light");
  Frames(2);
  EXPECT_EQ(events, std::vector<std::string>{"data:21 06"});
}

TEST_F(SimulatedBLECentralTest, RequestedDisconnectAndDeInitializeReportNoLinkLoss) {
  Link();
  Write("1A");
  sim->DisconnectPeripheral(kToy, [this](const std::string& a) { Record("done:" + a); });
  // The answer to 1A would be due after 20 ms; ten frames are about 167 ms, so it would have shown
  // up by now, as would a "disconnect:" line.
  Frames(10);
  EXPECT_EQ(events, std::vector<std::string>{"done:" + kToy}) << "the pending answer is not delivered either";
  EXPECT_EQ(sim->toyState()->link, VirtualToy::Link::None);

  events.clear();
  // No Init here: a requested disconnect leaves the radio initialised.
  Scan();
  ASSERT_TRUE(Until("device:"));
  sim->StopScan();
  Connect();
  ASSERT_TRUE(Until("char:" + kService + "," + kNotify));
  events.clear();
  sim->DeInitialize([this] { Record("deinit"); });
  Frames(10);
  EXPECT_EQ(events, std::vector<std::string>{"deinit"});
  EXPECT_FALSE(sim->initialized());
}

TEST_F(SimulatedBLECentralTest, SubscribingToAnotherCharacteristicFails) {
  Link();
  sim->SubscribeCharacteristicWithDeviceAddress(kToy, kService, kWrite, nullptr, nullptr);
  Frame();
  EXPECT_EQ(events, std::vector<std::string>{"error:Failed to set characteristic notification"});
}

// The radio takes only what the toy's own GATT table offers: an identifier the app got wrong
// fails here as it would on a real toy.
TEST_F(SimulatedBLECentralTest, WritesAndSubscriptionsOutsideTheToysTableFail) {
  struct Case {
    const char* what;
    std::string service;
    std::string characteristic;
  };
  // The last case names a characteristic that discovery does report, yet it takes neither writes
  // nor subscriptions.
  const Case cases[] = {
      {"a typo in the service", "7cd80aa0-b9ec-42cb-9ace-10389f7e2577", kWrite},
      {"a typo in the characteristic", kService, "7cd801b1-b9ec-42cb-9ace-10389f7e2576"},
      {"the generic access service", "00001800-0000-1000-8000-00805f9b34fb", "00002a00-0000-1000-8000-00805f9b34fb"},
  };
  Link();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    const std::vector<uint8_t> bytes = {0x1A};
    sim->WriteCharacteristic(kToy, c.service, c.characteristic, bytes, false, nullptr);
    sim->SubscribeCharacteristicWithDeviceAddress(kToy, c.service, c.characteristic, nullptr, nullptr);
    // Both refusals arrive in the same frame, in the order of the calls.
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"error:Failed to write characteristic",
                                                "error:Failed to set characteristic notification"}));
  }
}

TEST_F(SimulatedBLECentralTest, FromSpecPicksTheEndpoint) {
  std::string error;
  auto local = SimulatedBLECentral::FromSpec("sim", VirtualToy::Settings(), error);
  ASSERT_TRUE(local);
  EXPECT_NE(local->virtualToy(), nullptr);
  // No toy has to listen at the path: the central is created first and connects later. With the
  // toy in another process there is no virtual toy to hand out.
  auto remote = SimulatedBLECentral::FromSpec("sim:/tmp/nowhere.sock", VirtualToy::Settings(), error);
  ASSERT_TRUE(remote);
  EXPECT_EQ(remote->virtualToy(), nullptr);
  EXPECT_FALSE(SimulatedBLECentral::FromSpec("bluez", VirtualToy::Settings(), error));
  EXPECT_FALSE(error.empty());
}

// A callback that ends the link it came from still reads a whole address: the radio hands it a
// copy, not a reference into the link it just dropped.
TEST_F(SimulatedBLECentralTest, ACallbackThatEndsItsLinkKeepsItsAddress) {
  Link();
  // Takes the place of the handler set by Link, so the answer to 1A comes here.
  sim->SubscribeCharacteristicWithDeviceAddress(
      kToy, kService, kNotify, nullptr, [this](const std::string& address, const std::string&, std::span<const uint8_t>) {
        sim->DisconnectPeripheral(kToy, nullptr);
        // The address is read after the link has gone; recording it first would not test anything.
        Record("data from " + address);
      });
  Write("1A");
  ASSERT_TRUE(Until("data from", 1));
  EXPECT_EQ(events.back(), "data from " + kToy);
  EXPECT_FALSE(sim->connected());

  events.clear();
  Scan();
  ASSERT_TRUE(Until("device:"));
  sim->StopScan();
  sim->ConnectToPeripheral(
      kToy,
      [this](const std::string& address) {
        // Goes further than a disconnect: the whole radio shuts down inside its own connect
        // callback, and both the address and the captured fixture are still used afterwards.
        sim->DeInitialize(nullptr);
        Record("connect from " + address);
      },
      nullptr, nullptr, nullptr);
  ASSERT_TRUE(Until("connect from", 1));
  EXPECT_EQ(events.back(), "connect from " + kToy);
  EXPECT_FALSE(sim->connected());
}
