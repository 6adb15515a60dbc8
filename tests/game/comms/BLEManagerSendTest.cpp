/*
 * Checks what BLEManager sends and what it logs. Commands build a byte packet and pass it to a
 * send method, which writes to the toy when connected and otherwise only logs "Would Send" with
 * the bytes. Most packet layouts are therefore tested without a connection, by reading the
 * console. Playlists take another path and wait in SequenceDataQueue. The last tests cover the
 * size limit of the log text, where its lines go, and the comparison of short and full UUIDs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/comms/BLEConstants.h"
#include "game/comms/BLEManager.h"
#include "game/comms/HLSequences.h"
#include "game/data/prank/PrankData.h"
#include "tests/game/comms/BLEManagerFixture.h"

namespace {

class BLEManagerSendTest : public BLEManagerFixture {};

TEST_F(BLEManagerSendTest, SendingWithoutAToyOnlyLogsWouldSend) {
  const uint8_t keepAlive[] = {0x50, 0x8D};
  EXPECT_FALSE(manager->SendData2Toy(keepAlive));
  EXPECT_FALSE(manager->SendData2ToyWithCRC(keepAlive));
  // The framed form puts a first byte in front that equals the number of bytes after it, here 03,
  // and FF at the end. Both sends return false because nothing reached a toy.
  EXPECT_EQ(console, (std::vector<std::string>{"Would Send: 50 8D ", "Would Send: 03 50 8D FF "}));
  EXPECT_TRUE(ble.writes.empty());
}

TEST_F(BLEManagerSendTest, ConnectedSendsWriteWithoutResponse) {
  Connect();
  ble.calls.clear();
  console.clear();
  const uint8_t keepAlive[] = {0x50, 0x8D};
  EXPECT_TRUE(manager->SendData2Toy(keepAlive));
  EXPECT_TRUE(manager->SendData2ToyWithCRC(keepAlive));
  const std::string prefix = std::string("Write ") + ToyAddress + " " + std::string(BLEConstants::SERVICE_UUID) + " " +
                             std::string(BLEConstants::WRITE_CHARACTERISTIC) + " noresponse ";
  EXPECT_EQ(ble.calls, (std::vector<std::string>{prefix + "50 8D ", prefix + "03 50 8D FF "}));
  // The framed form is not logged.
  EXPECT_EQ(console, std::vector<std::string>{"Tx: 50 8D "});
  // The confirmation of a write comes with the following frame, not from the send call itself.
  engine_.RunFrame();
  EXPECT_EQ(ble.pluginLog.back(), "Write Succeeded");

  // Silences the console line only; the call still takes the same route to the toy.
  manager->EnableLog = false;
  console.clear();
  manager->SendData2Toy(keepAlive);
  EXPECT_TRUE(console.empty());
}

TEST_F(BLEManagerSendTest, HexTextGoesOnlyToTheToy) {
  Connect();
  ble.writes.clear();
  // The 0x prefix and the dash are dropped, leaving 04 01. Without a destination the text goes to
  // the toy.
  manager->SendString2Toy("0x04-01");
  // An odd number of digits is filled up with a zero on the right: abc becomes AB C0, not 0A BC.
  manager->SendString2Toy("abc", BLECodes::BLE_DESTINATION::TOY);
  // Addressed elsewhere, so it produces no write; that is why only two are expected.
  manager->SendString2Toy("50 8D", BLECodes::BLE_DESTINATION::NORDIC);
  ASSERT_EQ(ble.writes.size(), 2u);
  EXPECT_EQ(ble.writes[0].bytes, (std::vector<uint8_t>{0x04, 0x01}));
  EXPECT_EQ(ble.writes[1].bytes, (std::vector<uint8_t>{0xAB, 0xC0}));
}

// Command methods with side effects: the console lines in order (sends show as "Would Send: ")
// and the keep-alive flag they leave.
TEST_F(BLEManagerSendTest, CommandSideEffects) {
  PrankData custom;
  custom.prankType = PrankType::Custom;
  custom.repeatOption = PrankRepeatOptions::ThreeTime;
  custom.prankCustomSequence = PrankCustomSequenceTypes::Insults;
  (*custom.when)[PrankWhen::LightChange] = true;
  PrankData premade;
  premade.blePrankMode = BLEConstants::Modes::Bathroom;
  premade.repeatOption = PrankRepeatOptions::TenTime;

  struct Case {
    const char* name;
    std::function<void(BLEManager&)> call;
    std::vector<std::string> lines;
    bool babbleBackAfter;
  };
  // In the start packets the last byte is the duration and the bytes from the fourth on hold sixty
  // times that, low byte first: 180 * 60 = 10800 = 0x2A30 is sent as 30 2A, and 255 * 60 = 15300 =
  // 0x3BC4 as C4 3B. The third byte of the premade prank is its repeat count, 0A for ten. The
  // alarm sends its time and then time plus offset: 60 is 3C and 60 - 5 = 55 is 37.
  const Case cases[] = {
      {"StartMode Default",
       [](BLEManager& m) { m.StartMode(BLEConstants::Modes::Default, 255); },
       {"Would Send: 81 00 64 C4 3B 00 00 00 FF ", "StartMode disableBabbleBack:True"},
       true},
      {"StartMode Party",
       [](BLEManager& m) { m.StartMode(BLEConstants::Modes::Party, 180); },
       {"Would Send: 81 04 64 30 2A 00 00 00 B4 ", "StartMode disableBabbleBack:False"},
       false},
      {"StartPrank premade",
       [&](BLEManager& m) { m.StartPrank(premade); },
       {"Would Send: 81 01 0A 30 2A 00 00 00 B4 ", "StartPrank:Bathroom"},
       false},
      {"StartCustomPrank",
       [&](BLEManager& m) { m.StartCustomPrank(custom); },
       {"StartCustomPrank: 3", "Would Send: 87 03 30 2A 00 00 1E 0A B4 00 ", "StartCustomPrank 86:",
        "Would Send: 86 FF FF FF FF FF FF FF FF FF FF 25 25 FF FF FF FF ", "StartCustomPrank Done:"},
       false},
      {"SetAlarmTime", [](BLEManager& m) { m.SetAlarmTime(60, -5); },
       {"Would Send: 84 3C 00 00 00 37 00 00 00 ", "Set Alarm time: 60  offset:-5"}, true},
      {"RequestCurrentMode", [](BLEManager& m) { m.RequestCurrentMode(); }, {"RequestCurrentMode", "Would Send: 1A "},
       true},
      {"RequestBatteryLevel", [](BLEManager& m) { m.RequestBatteryLevel(); },
       {"RequestBatteryLevel", "Would Send: 22 "}, true},
      {"SendKeepalive", [](BLEManager& m) { m.SendKeepalive(); }, {"Would Send: 50 8D "}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set to true for each case, so a false afterwards was left by the command itself. Starting a
    // prank or a mode other than Default clears it, which holds back the keep-alive while the toy
    // is busy.
    manager->disableBabbleBack = true;
    console.clear();
    c.call(*manager);
    EXPECT_EQ(console, c.lines);
    EXPECT_EQ(manager->disableBabbleBack, c.babbleBackAfter);
  }
}

TEST_F(BLEManagerSendTest, AuthenticationRequestCarriesTheShortDeviceId) {
  // Derives the authentication id the request needs; its own log lines are then cleared away.
  manager->OnCreate();
  console.clear();
  manager->SendAuthenticationRequest(1);
  // The argument 1 becomes the second byte, and the twelve hex digits of the id follow in pairs.
  EXPECT_EQ(console, std::vector<std::string>{"Would Send: 04 01 01 23 AB CD 45 67 "});
}

TEST_F(BLEManagerSendTest, RandomSequenceIncludesBothEnds) {
  // A fixed seed makes the draws repeatable. With 200 draws from at most five values, a missing
  // end means the range is wrong, not bad luck.
  engine::Random::InitState(7);
  Connect();
  ble.writes.clear();
  for (int i = 0; i < 200; ++i) {
    manager->PlayRandomSequence(HLSequences::e_HLS_PrankMode_03, HLSequences::e_HLS_PrankMode_07);
    manager->PlayRandomSequence(2, -1, 1);
  }
  std::set<int> clips, typed;
  for (auto& w : ble.writes) {
    // Connected writes may include keep-alives, so only four-byte sequence packets are counted.
    if (w.bytes.size() != 4 || w.bytes[0] != 0x17) continue;
    // The id is put together low byte first and narrowed to 16 signed bits, so FF FF reads as -1
    // instead of 65535.
    int value = static_cast<int16_t>(w.bytes[2] | (w.bytes[3] << 8));
    (w.bytes[1] == 0 ? clips : typed).insert(value);
  }
  EXPECT_EQ(clips, (std::set<int>{487, 488, 489, 490, 491}));
  EXPECT_EQ(typed, (std::set<int>{-1, 0, 1}));
}

TEST_F(BLEManagerSendTest, PlaylistIsQueuedNotSent) {
  // The sequence number is shared between packets, so it is reset to make the last byte of the
  // packet predictable.
  BLE_Packet::ResetSeqNum();
  EXPECT_TRUE(manager->PlayPlaylist(0x0102));
  ASSERT_EQ(manager->SequenceDataQueue.size(), 1u);
  // 04 is the number of bytes after it, 10 the playlist code, 02 01 the number 0x0102 with its low
  // byte first, and the last 01 the sequence number.
  EXPECT_EQ(manager->SequenceDataQueue.front().packet, (std::vector<uint8_t>{0x04, 0x10, 0x02, 0x01, 0x01}));
  EXPECT_TRUE(console.empty());
}

// LogString keeps at most 10000 characters: past that the first line break, and the next one
// found from two characters after it, mark what goes.
TEST_F(BLEManagerSendTest, LogStringCutsItsOldestLines) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string expectedStart;
    std::size_t expectedSize;
  };
  const std::string line99(99, 'a');
  std::vector<std::string> hundred;
  // Each line is 99 characters plus a line break, so a hundred of them fill exactly 10000. The
  // changing first letter shows which line is at the front after a cut.
  for (int i = 0; i < 100; ++i) hundred.push_back(std::string(1, static_cast<char>('A' + i % 26)) + line99.substr(1));
  std::vector<std::string> overflow = hundred;
  overflow.push_back("x");
  std::vector<std::string> emptySecond = {"a", "", "b"};
  emptySecond.push_back(std::string(9995, 'z'));
  // Adding "x" and its break gives 10002; the breaks at 99 and 199 are found and 200 characters
  // go. With the empty second line the total is 10001: the first break is at 1, the search resumes
  // at 3 and finds the one at 4, so five characters go and 9996 stay. The giant line has no second
  // break, so everything goes.
  const Case cases[] = {
      {"exactly 10000", hundred, hundred[0], 10000},
      {"one more: two lines go", overflow, hundred[2], 10002 - 200},
      {"an empty second line is skipped over", emptySecond, std::string(9995, 'z'), 9996},
      {"one giant line goes alone", {std::string(10001, 'q')}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager->LogString.clear();
    console.clear();
    for (auto& l : c.lines) manager->AddToLogString(l);
    EXPECT_EQ(manager->LogString.size(), c.expectedSize);
    EXPECT_TRUE(manager->LogString.starts_with(c.expectedStart));
    // Only the first case keeps all 10000 characters, so a different size means that a cut took
    // place and was logged.
    EXPECT_EQ(Logged("truncating long log string"), c.expectedSize != 10000);
  }
}

TEST_F(BLEManagerSendTest, LogLinesReachTheLogStringTheEventAndThePlugin) {
  std::vector<std::string> toApp;
  auto sub = manager->OnToy2AppData.Subscribe([&](const std::string& l) { toApp.push_back(l); });
  const uint8_t bytes[] = {0x01, 0xAB};
  manager->LogDataReceived("Rx: X ", bytes);
  manager->LogValue("v=", 10);
  // Values are written in hex with at least two digits, so 10 gives 0A; a negative number shows
  // its 32-bit pattern.
  manager->LogValue("n=", -1);
  EXPECT_EQ(toApp, (std::vector<std::string>{"Rx: X 01 AB ", "v=0A ", "n=FFFFFFFF "}));
  // The line break is added for LogString only; the listener and the plugin receive the bare line.
  EXPECT_EQ(manager->LogString, "Rx: X 01 AB \nv=0A \nn=FFFFFFFF \n");
  EXPECT_EQ(ble.pluginLog, toApp);
  sub.Reset();
  EXPECT_FALSE(manager->OnToy2AppData.HasListeners());
}

TEST_F(BLEManagerSendTest, UuidComparison) {
  // A four-digit id is compared with the fifth to eighth digit of the full one, ignoring case, and
  // it may stand on either side.
  EXPECT_TRUE(BLEManager::IsEqual("0aa0", BLEConstants::SERVICE_UUID));
  EXPECT_TRUE(BLEManager::IsEqual("7CD80AA0-B9EC-42CB-9ACE-10389F7E2576", "0AA0"));
  // Three digits are not a valid short form, even though 0aa does occur at that place in the other
  // text.
  EXPECT_FALSE(BLEManager::IsEqual("0aa", "7cd80aa-b9ec-42cb-9ace-10389f7e2576"));
  EXPECT_FALSE(BLEManager::IsEqual("02b0", BLEConstants::WRITE_CHARACTERISTIC));
}

}  // namespace
