/*
 * Hands raw notification bytes to DataReceived on a connected link and checks what comes out:
 * console lines, link lines, events and the state left behind. The first byte selects the kind of
 * message and the rest is its payload, so the tests are mostly tables of byte strings with their
 * expected results. Listeners added in SetUp write into the same list as the fixture's game
 * events, so one comparison shows what was raised, in which order, and that nothing else was.
 * Authentication answers need a request sent beforehand, since the link ignores those it did not
 * ask for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "game/comms/BLECodes.h"
#include "game/comms/BLEManager.h"
#include "game/data/alarm/AlarmManager.h"
#include "tests/game/comms/BLEManagerFixture.h"

namespace {

// Adds listeners for the manager's own signals to the fixture, turning them into text next to the
// recorded game events.
class BLEManagerRepliesTest : public BLEManagerFixture {
 protected:
  void SetUp() override {
    // Has to run first: it creates the manager that the subscriptions below attach to, and empties
    // the singletons they rely on.
    BLEManagerFixture::SetUp();
    link_ = manager->OnToy2AppData.Subscribe([this](const std::string& l) { linkLines.push_back(l); });
    auth_ = manager->OnAuthenticationStatusReceived.Subscribe(
        [this](uint8_t s) { events.push_back(fmt::format("Authentication {}", s)); });
    sequence_ = manager->OnSequenceEnded.Subscribe([this](BLECodes::SequenceType t, uint16_t id) {
      // Printed as numbers, so a value without a name can be compared too.
      events.push_back(fmt::format("SequenceEnded {} {}", static_cast<int>(t), id));
    });
    playlist_ = manager->OnPlaylistEnded.Subscribe(
        [this](BLECodes::PNum p) { events.push_back(fmt::format("PlaylistEnded {}", static_cast<int>(p))); });
    data_ = manager->dataFromToyToApp.Subscribe([this](std::span<const uint8_t>) { ++dataEvents; });
  }

  std::vector<std::string> linkLines;
  // Counts raw data notifications and is never reset, so tests compare the difference across a
  // call.
  int dataEvents = 0;

 private:
  // Kept as members so that the subscriptions outlast SetUp and cover the whole test.
  engine::Subscription link_, auth_, sequence_, playlist_, data_;
};

// What each notification logs and raises; a short one is dumped under its label and nothing more.
struct Reply {
  std::vector<uint8_t> bytes;
  std::vector<std::string> console;  // after "BLEManager/DataReceived\n"
  std::vector<std::string> link;     // lines through LogOutString
  std::vector<std::string> events;
};

// Authentication answers are taken on a link that asked (a stray one is the test below).
TEST_F(BLEManagerRepliesTest, DispatchTable) {
  Connect();
  // Numbers arrive low byte first: 02 01 is 0x0102, playlist 258, and E7 01 is 0x01E7, sequence
  // 487. An alarm report has ten bytes: the code, an on flag and two signed 32-bit minute counts,
  // so 2C 01 00 00 is 300 and FF FF FF FF is -1. The limit itself is allowed: DC 05 is 1500 and
  // passes, DD 05 is 1501 and is refused.
  const std::vector<Reply> replies = {
      {{}, {}, {}, {}},
      {{0x04, 0x01},
       {"Rx: [4]", "processAuthenticationStatus1"},
       {"Rx: AUTHENTICATION_STATUS04 01 "},
       {"Authentication 1"}},
      {{0x04}, {"Rx: [4]"}, {"Rx: AUTHENTICATION_STATUS04 "}, {}},
      {{0x04, 0x00},
       {"Rx: [4]", "processAuthenticationStatus0"},
       {"Rx: AUTHENTICATION_STATUS04 00 "},
       {"Authentication 0"}},
      {{0x04, 0x07, 0x01},
       {"Rx: [4]", "processAuthenticationStatus7"},
       {"Rx: AUTHENTICATION_STATUS04 07 01 "},
       {"Authentication 7"}},
      {{0x10, 0x02, 0x01}, {"Rx: [16]"}, {"Rx: PLAYLIST ENDED 10 02 01 "}, {"PlaylistEnded 258"}},
      {{0x10, 0x02}, {"Rx: [16]"}, {"Rx: PLAYLIST ENDED 10 02 "}, {}},
      {{0x13, 0x07}, {"Rx: [19]"}, {"Rx: INDICATE SEQUENCE QUEUE FREESPACE 13 07 "}, {}},
      {{0x13}, {"Rx: [19]"}, {"Rx: INDICATE SEQUENCE QUEUE FREESPACE 13 "}, {}},
      {{0x17, 0x02, 0xE7, 0x01}, {"Rx: [23]"}, {"Rx: SEQUENCE ENDED 17 02 E7 01 "}, {"SequenceEnded 2 487"}},
      {{0x17, 0x02, 0xE7}, {"Rx: [23]"}, {"Rx: SEQUENCE ENDED 17 02 E7 "}, {}},
      {{0x1A, 0x04},
       {"Rx: [26]", "RequestCurrentMode return Party"},
       {"Rx: INDICATE CURRENT MODE 1A 04 "},
       {"UpdateToyMode Party"}},
      {{0x1A, 0x63},
       {"Rx: [26]", "RequestCurrentMode return 99"},
       {"Rx: INDICATE CURRENT MODE 1A 63 "},
       {"UpdateToyMode 99"}},
      {{0x1A}, {"Rx: [26]"}, {"Rx: INDICATE CURRENT MODE 1A "}, {}},
      {{0x21, 0x05}, {"Rx: [33]"}, {"Rx: INDICATE TOY INPUT RECORDED 21 05 "}, {}},
      {{0x22, 0x5A}, {"Rx: [34]", "Rx: INDICATE BATTERY LEVEL 90"}, {}, {"UpdateBatteryLevel 90"}},
      {{0x22}, {"Rx: [34]"}, {"Rx: INDICATE BATTERY LEVEL 22 "}, {}},
      {{0x2B, 0x01, 0x02}, {"Rx: [43]"}, {"Rx: INDICATE FIRMWARE VERSION 2B 01 02 "}, {}},
      {{0x50, 0x8D}, {"Rx: [80]"}, {"Rx: APP MODE SIGNAL 50 8D "}, {}},
      {{0x80}, {"Rx: [128]"}, {"Rx: SEND BLE PAIRED CONFIRMATION80 "}, {}},
      {{0x85, 0x01, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
       {"Rx: [133]", "Alarm Status:True  300 0"},
       {"Rx: ALARM STATUS85 01 2C 01 00 00 00 00 00 00 "},
       {"AlarmModeChanged"}},
      {{0x85, 0x00, 0x2C, 0x01, 0x00}, {"Rx: [133]"}, {"Rx: ALARM STATUS85 00 2C 01 00 "}, {}},
      // Times outside 0 to a day and the largest offset are refused with one warning.
      {{0x85, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x05, 0x00, 0x00, 0x00},
       {"Rx: [133]", "BLEManager: alarm report of -1 and 5 minutes is out of range (0 to 1500), ignored"},
       {"Rx: ALARM STATUS85 00 FF FF FF FF 05 00 00 00 "},
       {}},
      {{0x85, 0x01, 0x61, 0xD0, 0xE3, 0x90, 0x05, 0x00, 0x00, 0x00},
       {"Rx: [133]", "BLEManager: alarm report of -1864118175 and 5 minutes is out of range (0 to 1500), ignored"},
       {"Rx: ALARM STATUS85 01 61 D0 E3 90 05 00 00 00 "},
       {}},
      {{0x85, 0x01, 0xDC, 0x05, 0x00, 0x00, 0xDD, 0x05, 0x00, 0x00},
       {"Rx: [133]", "BLEManager: alarm report of 1500 and 1501 minutes is out of range (0 to 1500), ignored"},
       {"Rx: ALARM STATUS85 01 DC 05 00 00 DD 05 00 00 "},
       {}},
      {{0x85, 0x01, 0xDC, 0x05, 0x00, 0x00, 0xDC, 0x05, 0x00, 0x00},
       {"Rx: [133]", "Alarm Status:True  1500 1500"},
       {"Rx: ALARM STATUS85 01 DC 05 00 00 DC 05 00 00 "},
       {"AlarmModeChanged"}},
      {{0x05, 0x01}, {"Rx: [5]"}, {"Rx: NO RESPONSE!! [5]05 01 "}, {}},
      {{0xFF}, {"Rx: [255]"}, {"Rx: NO RESPONSE!! [255]FF "}, {}},
  };

  for (const Reply& r : replies) {
    SCOPED_TRACE(HexText::Dump("notification ", r.bytes));
    console.clear();
    linkLines.clear();
    events.clear();
    const int dataBefore = dataEvents;
    // An authentication answer counts only after a request, so one is sent first. The test for
    // empty keeps the first row from reading a byte that is not there.
    if (!r.bytes.empty() && r.bytes[0] == 0x04) manager->SendAuthenticationRequest(0);
    // Clears again, because sending the request may have written to the console.
    console.clear();

    manager->DataReceived(r.bytes);

    std::vector<std::string> expected = {"BLEManager/DataReceived\n"};
    expected.insert(expected.end(), r.console.begin(), r.console.end());
    // Compares the complete list, so an extra line fails as surely as a missing one.
    EXPECT_EQ(console, expected);
    EXPECT_EQ(linkLines, r.link);
    EXPECT_EQ(events, r.events);
    // Short and unknown notifications still reach the raw data listeners; an empty one does not.
    EXPECT_EQ(dataEvents - dataBefore, r.bytes.empty() ? 0 : 1);
  }
}

// State each reply leaves, from the same starting state: authenticated, queue space -1 with the
// wait flag up, alarm off with 42 minutes.
TEST_F(BLEManagerRepliesTest, StateChanges) {
  // The notification and the complete state expected after it, including the parts it must leave
  // alone.
  struct Row {
    std::vector<uint8_t> bytes;
    bool authenticated;
    int queueSpace;
    bool waiting;
    bool alarmOn;
    int alarmTime;
  };
  // Two bytes 13 07 set the free space to 7 and lower the wait flag, while 13 alone changes
  // nothing. Status 2 ends the authentication just as 0 does. The alarm report with nine bytes is
  // one short, so the alarm stays off at 42 minutes.
  const Row rows[] = {
      {{0x04, 0x00}, false, -1, true, false, 42},
      {{0x04, 0x02}, false, -1, true, false, 42},
      {{0x04}, true, -1, true, false, 42},
      {{0x13, 0x07}, true, 7, false, false, 42},
      {{0x13}, true, -1, true, false, 42},
      {{0x85, 0x01, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, true, -1, true, true, 300},
      {{0x85, 0x01, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}, true, -1, true, false, 42},
      {{0x1A, 0x04}, true, -1, true, false, 42},
  };
  Connect();
  const uint8_t accepted[] = {0x04, 0x01};
  for (const Row& r : rows) {
    SCOPED_TRACE(HexText::Dump("notification ", r.bytes));
    // An earlier row may have ended the authentication, so it is established anew for every row.
    manager->SendAuthenticationRequest(0);
    manager->DataReceived(accepted);
    // The request above has been used up by the acceptance, so a row with a status needs one of
    // its own to be taken as an answer.
    if (r.bytes.size() > 1 && r.bytes[0] == 0x04) manager->SendAuthenticationRequest(0);
    // Start values that differ from what a report would set, so a change cannot go unnoticed.
    manager->WaitForToyQueueSizeReport = true;
    manager->ToyDataQueueRemainingSpace = -1;
    AlarmManager::instance().SetAlarm(false, 42);

    manager->DataReceived(r.bytes);
    EXPECT_EQ(manager->IsAuthenticated(), r.authenticated);
    EXPECT_EQ(manager->ToyDataQueueRemainingSpace, r.queueSpace);
    EXPECT_EQ(manager->WaitForToyQueueSizeReport, r.waiting);
    EXPECT_EQ(AlarmManager::instance().alarmData.active, r.alarmOn);
    EXPECT_EQ(AlarmManager::instance().alarmData.time, r.alarmTime);
  }
}

// An authentication answer the link did not ask for (a stray notification) changes nothing: the
// phone stays accepted and the pairing screen hears nothing. Each request is answered once.
TEST_F(BLEManagerRepliesTest, AnAuthenticationAnswerNobodyAskedForChangesNothing) {
  Connect();
  const uint8_t accepted[] = {0x04, 0x01};
  const uint8_t refused[] = {0x04, 0x00};
  manager->SendAuthenticationRequest(0);
  manager->DataReceived(accepted);
  ASSERT_TRUE(manager->IsAuthenticated());
  // Forgets the acceptance just recorded, so an empty list below means that the stray refusal
  // raised nothing.
  events.clear();

  manager->DataReceived(refused);
  EXPECT_TRUE(manager->IsAuthenticated());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(Logged("BLEManager: authentication status 0 without a request, ignored"));

  // Two checks in one frame are both answered; a third answer is stray again.
  manager->SendAuthenticationRequest(0);
  manager->SendAuthenticationRequest(0);
  // Two open requests take the first two answers, a refusal and then an acceptance. The third
  // finds none open, so the phone stays accepted.
  manager->DataReceived(refused);
  manager->DataReceived(accepted);
  manager->DataReceived(refused);
  EXPECT_TRUE(manager->IsAuthenticated());
  EXPECT_EQ(events, (std::vector<std::string>{"Authentication 0", "Authentication 1"}));

  // Once this phone asked to be accepted, the toy's acceptance counts whenever it comes (its
  // button pressed after its refusal was already answered); a refusal then is still stray.
  manager->SendAuthenticationRequest(0);
  manager->DataReceived(refused);
  // The request with 1 asks for acceptance. Its refusal uses up the open question, yet a later
  // acceptance is still welcome.
  manager->SendAuthenticationRequest(1);
  manager->DataReceived(refused);
  ASSERT_FALSE(manager->IsAuthenticated());
  events.clear();
  // No question is open now, so this repeated refusal raises no event, whereas the acceptance
  // after it does.
  manager->DataReceived(refused);
  EXPECT_TRUE(events.empty());
  manager->DataReceived(accepted);
  EXPECT_TRUE(manager->IsAuthenticated());
  EXPECT_EQ(events, std::vector<std::string>{"Authentication 1"});

  // A new link forgets the questions of the last one.
  manager->SendAuthenticationRequest(1);
  manager->StartBLE();
  Deliver([this] { ble.initSuccess(); });
  Discover();
  RunUntilConnected();
  events.clear();
  // The new link has asked nothing, so the acceptance is stray: no authentication and no event.
  manager->DataReceived(accepted);
  EXPECT_FALSE(manager->IsAuthenticated());
  EXPECT_TRUE(events.empty());
}

}  // namespace
