/*
 * Drives BLEManager through text commands and checks what comes out: bytes sent, result text, log
 * lines and game events. Run splits a line into a method name and arguments and passes them to
 * BLEManagerCommands::Invoke, which chooses an overload and converts the arguments. The fixture
 * captures the console, so with no toy connected a send can be read back as a logged line. The
 * lifecycle test instead plays radio callbacks through the fake central, in the order a real
 * start, scan and discovery would follow.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/comms/BLEManager.h"
#include "game/comms/BLEManagerCommands.h"
#include "tests/game/comms/BLEManagerFixture.h"

namespace {

using Status = BLEManagerCommands::Result::Status;

// Splits at any run of whitespace; a blank line gives an empty list.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

class BLEManagerCommandsTest : public BLEManagerFixture {
 protected:
  // The base SetUp creates the manager, so it has to run first. OnCreate is called by hand because
  // these tests may issue commands before any frame has run.
  void SetUp() override {
    BLEManagerFixture::SetUp();
    manager->OnCreate();
  }
  // Runs "METHOD ARG..." the way the host's link command does.
  BLEManagerCommands::Result Run(const std::string& line) {
    auto words = Words(line);
    std::vector<std::string> args(words.begin() + 1, words.end());
    return BLEManagerCommands::Invoke(*manager, words[0], args);
  }
};

// With no toy connected every send shows as one "Would Send: " line.
TEST_F(BLEManagerCommandsTest, CallsPickTheOverloadByCountAndKind) {
  struct Case {
    const char* line;
    const char* sent;  // bytes of the one send, or nullptr for none
  };
  // Numbers wider than a byte go out low byte first: 487 is 0x01E7 and is sent as E7 01, and
  // -32768 as 00 80. Enum arguments may be names or numbers, so Party and 4 give the same bytes,
  // and even the unnamed mode 99 is accepted and sent as 63. The PlayRandomSequence rows pass the
  // same sequence twice, which makes the random choice predictable.
  const Case cases[] = {
      {"PlaySequence e_HLS_PrankMode_03", "17 00 E7 01 "},
      {"PlaySequence 2 487", "17 02 E7 01 "},
      {"PlaySequence HIGH_LEVEL -1", "17 02 FF FF "},
      {"PlayRandomSequence e_HLS_PrankMode_03 e_HLS_PrankMode_03", "17 00 E7 01 "},
      {"PlayRandomSequence 0 487 487", "17 00 E7 01 "},
      {"SetAlarmTime 60 -5", "84 3C 00 00 00 37 00 00 00 "},
      {"SetAlarmTime 5", "84 05 "},
      {"StartMode Party 180", "81 04 64 30 2A 00 00 00 B4 "},
      {"StartMode 4 180", "81 04 64 30 2A 00 00 00 B4 "},
      {"StartMode 99 1", "81 63 64 3C 00 00 00 00 01 "},
      {"SendAuthenticationRequest 0", "04 00 01 23 AB CD 45 67 "},
      {"SendAuthenticationRequest REQUEST_AUTHENTICATION", "04 01 01 23 AB CD 45 67 "},
      {"SendString2Toy 0x50 8D", "50 8D "},
      {"SendString2Toy 04 01", "04 01 "},
      {"SendString2Toy 04 01 TOY", "04 01 "},
      {"SendString2Toy 50 8D NORDIC", nullptr},
      {"MotorRun MOTOR_BODY MOTOR_STATE_BRAKE 200 DIRECTION_CCW", "14 01 01 C8 01 "},
      {"MotorGoToPosition 0 2 10 20", "19 00 02 0A 14 "},
      {"SetNextMode Nighttime", "1B 05 "},
      {"StartPrank 3", "81 03 "},
      {"PlayAudioSequence 65535", "10 FF FF "},
      {"AppModeSignal -32768", "50 00 80 "},
      {"LeaveAppMode", "50 8C "},
      {"ResetHead", "45 67 "},
      {"SendKeepalive", "50 8D "},
      {"SendData2Toy 50 8d", "50 8D "},
      {"SendData2ToyWithCRC 50 8D", "03 50 8D FF "},
      {"PlayPlaylist 1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    console.clear();
    auto result = Run(c.line);
    EXPECT_EQ(result.status, Status::Ok) << result.text;
    std::vector<std::string> expected;
    // A null entry expects Status::Ok with nothing sent, which is different from a rejected
    // command.
    if (c.sent) expected.push_back(std::string("Would Send: ") + c.sent);
    std::vector<std::string> sends;
    for (auto& l : console) {
      // Real transmissions are collected too, so a command that wrongly took the connected path
      // would fail the comparison. Other log lines are ignored.
      if (l.starts_with("Would Send: ") || l.starts_with("Tx: ")) sends.push_back(l);
    }
    EXPECT_EQ(sends, expected);
  }
}

TEST_F(BLEManagerCommandsTest, WrongArgumentsGiveTheSignatures) {
  struct Case {
    const char* line;
    Status status;
    const char* text;
  };
  // The numeric rows sit outside the parameter's type: 40000 is above the short maximum of 32767,
  // 256 and -1 miss the byte range of 0 to 255, and 1.5 is not whole. The usage text lists every
  // overload, joined by " | ". Method names are case-sensitive, so startble is unknown.
  const Case cases[] = {
      {"PlaySequence", Status::UsageError,
       "usage: PlaySequence(HLSequences hLSequence) | PlaySequence(byte sequenceType, short index)"},
      {"PlaySequence e_HLS_Nope", Status::UsageError,
       "usage: PlaySequence(HLSequences hLSequence) | PlaySequence(byte sequenceType, short index)"},
      {"PlaySequence 2 40000", Status::UsageError,
       "usage: PlaySequence(HLSequences hLSequence) | PlaySequence(byte sequenceType, short index)"},
      {"StopSequence 256", Status::UsageError, "usage: StopSequence(byte sequence)"},
      {"StopSequence -1", Status::UsageError, "usage: StopSequence(byte sequence)"},
      {"StopSequence 1.5", Status::UsageError, "usage: StopSequence(byte sequence)"},
      {"StartScanningForToy maybe", Status::UsageError, "usage: StartScanningForToy(bool useLastAsPreferred)"},
      {"StartMode Sideways 10", Status::UsageError, "usage: StartMode(Modes mode, int duration)"},
      {"ResetHead now", Status::UsageError, "usage: ResetHead()"},
      {"SendString2Toy", Status::UsageError,
       "usage: SendString2Toy(string hexString, BLE_DESTINATION destination) | SendString2Toy(string hexString)"},
      {"Bogus 1", Status::UnknownMethod, "unknown link operation 'Bogus'"},
      {"startble", Status::UnknownMethod, "unknown link operation 'startble'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    console.clear();
    auto result = Run(c.line);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.text, c.text);
    EXPECT_FALSE(result.ok());
    // A rejected command must not leave a single log line, so a partly executed call would be
    // noticed.
    EXPECT_TRUE(console.empty());
  }
}

TEST_F(BLEManagerCommandsTest, LifecycleAndAccessors) {
  EXPECT_EQ(Run("IsConnectedToToy").text, "false");
  EXPECT_EQ(Run("BLEIsOn").text, "BLE_HW_UNKNOWN");
  // This is the first twelve hex digits of the fixture's DeviceId without the dash, the same bytes
  // that follow the request type in the SendAuthenticationRequest rows.
  EXPECT_EQ(Run("GetAuthenticationID").text, "0123abcd4567");
  EXPECT_TRUE(Run("StartBLE").ok());
  // The status changes only when the radio reports success, which Deliver does in the host-event
  // phase of a frame.
  Deliver([this] { ble.initSuccess(); });
  EXPECT_EQ(Run("BLEIsOn").text, "BLE_HW_ON");
  EXPECT_TRUE(Run("StartScanningForToy false").ok());
  EXPECT_EQ(ble.Count("Scan"), 1);
  Deliver([this] { ble.onDevice(ToyAddress, "TarrowBLE"); });
  EXPECT_EQ(Run("deviceAddress").text, ToyAddress);
  EXPECT_TRUE(Run("DelayStartScanning 0.5").ok());
  // 0.6 seconds is 36 frames at 60 Hz, just past the 0.5 second delay, so the second scan must
  // have started.
  RunFor(0.6);
  EXPECT_EQ(ble.Count("Scan"), 2);
  EXPECT_TRUE(Run("ShowToyDissconnect Unknown toy").ok());
  EXPECT_TRUE(Logged("CONNECTION: ConnectionDisconnectedScanAgain Unknown toy"));
  EXPECT_TRUE(Run("DataReceived 1A 04").ok());
  // Mode 4 is Party, as in the StartMode rows. Comparing the whole list also proves that none of
  // the earlier steps sent a recorded event.
  EXPECT_EQ(events, std::vector<std::string>{"UpdateToyMode Party"});
}

TEST_F(BLEManagerCommandsTest, EveryNameHasASignature) {
  auto names = BLEManagerCommands::Names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // A sample of names that must stay available; the list may contain more.
  for (const char* expected : {"StartBLE", "StopBLEConnection", "InitKeepAlive", "RequestDeviceData", "QueryAlarm",
                               "RequestFirmwareVersion", "CheckSequenceQueuePlayback", "EnterTakeoverMode"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  }
  for (auto& n : names) EXPECT_FALSE(BLEManagerCommands::Signatures(n).empty()) << n;
  // An unknown name gives an empty list, so callers can tell it from a method without parameters,
  // which still has a signature such as ResetHead().
  EXPECT_TRUE(BLEManagerCommands::Signatures("Nope").empty());
}

}  // namespace
