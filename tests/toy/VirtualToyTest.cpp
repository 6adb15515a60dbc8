/*
 * Drives a simulated toy on a clock that the tests move by hand, so no test waits for real time.
 * Bytes go in as a phone would send them, or controls are called directly, and the recorded
 * outputs, log lines and state() show the result. Most tests begin with Link(), which leaves the
 * toy connected and subscribed with the recordings cleared. Two parameterised fixtures cover what
 * fits a table: single commands with their answers, and the ways of breaking the link. A
 * notification leaves 20 ms after its cause, so the 50 ms that Send runs on by default is enough
 * to collect it.
 */
#include "toy/VirtualToy.h"

#include <gtest/gtest.h>

#include "game/comms/BLEConstants.h"
#include "game/comms/BucketData.h"
#include "game/comms/ByteOrder.h"
#include "game/comms/HLSequences.h"
#include "game/comms/ToyCommands.h"
#include "tests/toy/ToyLinkFixture.h"
#include "toy/ToyClips.h"
#include "toy/ToyWire.h"

namespace {

using Kind = ToyOutput::Kind;

// Builds the long form of the prank command. The time goes out twice: as seconds in four
// little-endian bytes, and as minutes cut to eight bits in the last byte. For 600 seconds these
// are 58 02 00 00 and 0A. A time above 2^31 - 1 keeps its bit pattern through the cast.
std::vector<uint8_t> Prank(uint8_t code, uint8_t repeats, uint32_t seconds) {
  const auto s = ByteOrder::INT2LE(static_cast<int32_t>(seconds));
  return {0x81, code, repeats, s[0], s[1], s[2], s[3], 0x00, static_cast<uint8_t>(seconds / 60)};
}

// Builds the command that plays one clip, low byte of the id first: 0x0102 gives 17 00 02 01.
std::vector<uint8_t> Play(uint16_t id) {
  const auto le = ByteOrder::UINT16LE(id);
  return {0x17, 0x00, le[0], le[1]};
}

// The toy reports the end of a clip with the same bytes that started it; here they are text, to
// compare with TakeNotifications().
std::string Ended(uint16_t id) {
  const auto le = ByteOrder::UINT16LE(id);
  return ToyLinkFixture::Hex(std::vector<uint8_t>{0x17, 0x00, le[0], le[1]});
}

}  // namespace

class VirtualToyTest : public ToyLinkFixture {};

TEST_F(VirtualToyTest, ScanConnectAndDiscoveryFollowTheLatencies) {
  toy.Advance(1.0);
  toy.StartScan();
  // The report is due 0.4 s after the scan began at 1.0. Stopping just short of 1.4 and then
  // exactly on it pins the latency from both sides.
  toy.Advance(1.3999);
  EXPECT_TRUE(outputs.empty());
  toy.Advance(1.4);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0].kind, Kind::Advertised);
  EXPECT_EQ(outputs[0].name, "TarrowBLE");
  EXPECT_EQ(outputs[0].address, "D0:0D:A0:00:00:01");
  toy.Advance(5.0);
  EXPECT_EQ(outputs.size(), 1u) << "one report per scan";

  outputs.clear();
  toy.Connect();
  toy.Advance(5.2999);
  EXPECT_TRUE(outputs.empty());
  toy.Advance(6.0);
  const double step = 1.0 / 60.0;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"00001800-0000-1000-8000-00805f9b34fb", "00002a00-0000-1000-8000-00805f9b34fb"},
      {"00001800-0000-1000-8000-00805f9b34fb", "00002a01-0000-1000-8000-00805f9b34fb"},
      {std::string(BLEConstants::SERVICE_UUID), std::string(BLEConstants::WRITE_CHARACTERISTIC)},
      {std::string(BLEConstants::SERVICE_UUID), std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC)},
  };
  ASSERT_EQ(outputs.size(), 1u + expected.size());
  EXPECT_EQ(outputs[0].kind, Kind::Connected);
  EXPECT_NEAR(outputs[0].time, 5.3, 1e-5);
  // outputs[0] is the connection, hence the offset of one. Characteristic k is due k + 1 steps of
  // 1/60 s after 5.3, so the fourth comes at about 5.367, before the clock stops at 6.0.
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(outputs[k + 1].kind, Kind::Characteristic);
    EXPECT_EQ(outputs[k + 1].service, expected[k].first);
    EXPECT_EQ(outputs[k + 1].characteristic, expected[k].second);
    EXPECT_NEAR(outputs[k + 1].time, 5.3 + static_cast<double>(k + 1) * step, 1e-5);
  }
  EXPECT_EQ(toy.state().link, VirtualToy::Link::Connected);
}

TEST_F(VirtualToyTest, NotificationsNeedASubscriptionAndComeAfterTheLatency) {
  Link();
  // Link() subscribes, so this undoes it. The answer is dropped, not held back: subscribing again
  // below does not bring it out.
  toy.Subscribe(false);
  Send("1A");
  EXPECT_TRUE(TakeNotifications().empty());
  EXPECT_TRUE(Logged("unsent 1A 00 (not subscribed)"));

  toy.Subscribe(true);
  const double t = toy.now();
  // Uses Write directly, because Send would run the clock past the 20 ms being measured. The C8 in
  // the answer is 200, the battery's starting level.
  toy.Write(std::vector<uint8_t>{0x22});
  toy.Advance(t + 0.019);
  EXPECT_TRUE(TakeNotifications().empty());
  toy.Advance(t + 0.02);
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"22 C8"});
}

// Sent bytes -> the notification 20 ms later (empty: none) and a line the toy logs.
struct CommandCase {
  const char* sent;
  const char* answer;
  // Any part of a log line; empty means that the log is not checked.
  const char* logged;
};

class VirtualToyCommandTest : public ToyLinkFixture, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(VirtualToyCommandTest, AnswersAsTheTableSays) {
  const auto& c = GetParam();
  Link();
  Send(c.sent);
  const auto answers = TakeNotifications();
  if (*c.answer) {
    EXPECT_EQ(answers, std::vector<std::string>{c.answer});
  } else {
    // The message is only built when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(answers.empty()) << answers.front();
  }
  if (*c.logged) {
    EXPECT_TRUE(Logged(c.logged)) << (log.empty() ? "(no log)" : log.back());
  }
}

// Some rows worked out: 14 00 00 32 01 runs the head motor at duty 0x32, which is 50, and 19 01 02
// 40 5A sends the body to position 0x5A, which is 90. 13 answers with the free places of the
// queue, 8 when it is empty, and queueing one clip leaves 7.
INSTANTIATE_TEST_SUITE_P(
    Table, VirtualToyCommandTest,
    ::testing::Values(
        CommandCase{"1A", "1A 00", ""}, CommandCase{"22", "22 C8", ""}, CommandCase{"2B", "2B 01 04 02", ""},
        CommandCase{"80", "80 01", ""}, CommandCase{"13", "13 08", ""},
        CommandCase{"85", "85 00 00 00 00 00 00 00 00 00", ""}, CommandCase{"50 8D", "", "app mode on"},
        CommandCase{"50 8C", "", ""}, CommandCase{"45 67", "", "head reset"},
        CommandCase{"14 00 00 32 01", "", "motor head MOTOR_STATE_RUN duty 50 DIRECTION_CCW"},
        CommandCase{"19 01 02 40 5A", "", "motor body to position 90"},
        CommandCase{"11 05 00", "", "queued e_HLS_AlarmSet_06 (7 free)"}, CommandCase{"12", "", "queue stopped"},
        CommandCase{"84 00", "", "alarm off"}, CommandCase{"81 00", "", "mode Default"},
        CommandCase{"18 00", "", "stop: nothing playing"},
        // Shorter than the layout, or unknown: ignored and logged.
        CommandCase{"14 00", "", "ignored 14 00 (too short)"},
        CommandCase{"04 00 12 34", "", "ignored 04 00 12 34 (too short)"},
        CommandCase{"17 00 05", "", "ignored 17 00 05 (too short)"},
        CommandCase{"81 01 02 03", "", "ignored 81 01 02 03 (too short)"},
        CommandCase{"84 01 00 00", "", "ignored 84 01 00 00 (too short)"},
        CommandCase{"86 FF FF FF", "", "ignored 86 FF FF FF (too short)"}, CommandCase{"87 01", "", "(too short)"},
        CommandCase{"10 01", "", "(too short)"}, CommandCase{"50", "", "ignored 50 (too short)"},
        CommandCase{"45 00", "", "ignored 45 00 (unknown command)"},
        CommandCase{"1B 02", "", "ignored 1B 02 (unknown command)"},
        CommandCase{"81 07", "", "ignored 81 07 (unknown prank code)"},
        CommandCase{"14 05 00 32 01", "", "ignored 14 05 00 32 01 (unknown motor)"},
        CommandCase{"04 02 12 34 56 78 9A BC", "", "(unknown request type)"}));

TEST_F(VirtualToyTest, MotorsMoveAndTheHeadResetsHome) {
  Link();
  // Moves the head to 0x5A, which is 90, and sets the body running, so that the reset has
  // something to undo in both motors.
  Send("19 00 02 40 5A");
  Send("14 01 00 20 00");
  auto s = toy.state();
  EXPECT_EQ(s.head.position, 90);
  EXPECT_TRUE(s.body.running);
  Send("45 67");
  s = toy.state();
  EXPECT_EQ(s.head, VirtualToy::Motor{});
  EXPECT_EQ(s.body, VirtualToy::Motor{});
}

TEST_F(VirtualToyTest, AuthenticationAcceptedInsideThePairingWindow) {
  int changes = 0;
  toy.SetAcceptedChanged([&] { ++changes; });
  Link();
  Send(Auth(0));
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"04 00"});

  // Type 0 asks whether the phone is known and is answered at once. Type 1 asks to be accepted:
  // from an unknown phone it opens a 30 s window and stays unanswered until accept is pressed or
  // the window closes.
  Send(Auth(1));
  EXPECT_TRUE(TakeNotifications().empty());
  EXPECT_TRUE(toy.state().pairingOpen);
  Run(29.0);
  toy.PressAccept();
  Run(0.05);
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"04 01"});
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(toy.state().accepted.size(), 1u);
  EXPECT_EQ(VirtualToy::HexId(toy.state().accepted[0]), "123456789ABC");

  // Runs past the 30 s mark, where a window still open would send a refusal.
  Run(5.0);
  EXPECT_TRUE(TakeNotifications().empty()) << "the window closed when the phone was accepted";
  // Once the phone is accepted, type 1 is answered at once too, without another press.
  Send(Auth(0));
  Send(Auth(1));
  EXPECT_EQ(TakeNotifications(), (std::vector<std::string>{"04 01", "04 01"}));
}

TEST_F(VirtualToyTest, AuthenticationRefusedWhenTheWindowCloses) {
  Link();
  // The clock stays put here, so the next Run counts from the opening of the window: 29.99 s is
  // just inside it, and the 0.05 s after that covers both the close and the 20 ms latency.
  Send(Auth(1), 0);
  Run(29.99);
  EXPECT_TRUE(TakeNotifications().empty());
  Run(0.05);
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"04 00"});
  toy.PressAccept();
  Run(0.05);
  EXPECT_TRUE(Logged("accept pressed, no pairing request"));
  Send(Auth(0));
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"04 00"});
  EXPECT_TRUE(toy.state().accepted.empty());
}

TEST_F(VirtualToyTest, AcceptsThisAndNone) {
  Link();
  Send(Auth(0));
  // The status request alone is enough for the toy to remember which phone asked, although it was
  // answered with a no.
  ASSERT_TRUE(toy.lastPhone());
  toy.AcceptPhone(*toy.lastPhone());
  Send(Auth(0));
  toy.AcceptNone();
  Send(Auth(0));
  EXPECT_EQ(TakeNotifications(), (std::vector<std::string>{"04 00", "04 01", "04 00"}));
}

TEST_F(VirtualToyTest, AppModeTimesOutFifteenSecondsAfterTheLastKeepAlive) {
  Link();
  Send("50 8D", 0);
  Run(10.0);
  // Restarts the 15 s. The check after the next Run comes 24.9 s after the first keep-alive, so
  // only this one can have kept the mode on.
  Send("50 8D", 0);
  Run(14.9);
  EXPECT_TRUE(toy.state().appMode);
  Run(0.1);
  EXPECT_FALSE(toy.state().appMode);
  EXPECT_TRUE(Logged("app mode off (no keep-alive)"));

  Send("50 8D");
  Send("50 8C");
  EXPECT_FALSE(toy.state().appMode);
}

TEST_F(VirtualToyTest, AppModeDoesNotTimeOutWhileAJobRuns) {
  Link();
  Send("50 8D", 0);
  Send(Prank(4, 100, 60), 0);  // party for a minute
  Run(59.0);
  EXPECT_TRUE(toy.state().appMode);
  Run(1.0);  // the job ends; the countdown starts again
  EXPECT_EQ(toy.state().mode, 0);
  // Counts from the end of the job at 60 s: still on at 74.9 s, off by 75.1 s.
  Run(14.9);
  EXPECT_TRUE(toy.state().appMode);
  Run(0.2);
  EXPECT_FALSE(toy.state().appMode);
}

TEST_F(VirtualToyTest, ArmedPrankFiresOnSensorsUntilItsLastRepeat) {
  Link();
  Send(Prank(1, 2, 600));
  Send("1A");
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"1A 01"});

  const auto bath = ToyClips::Group("e_HLS_Bath_Prank");
  toy.SensorEvent(VirtualToy::Sensor::Lift);
  Run(0.05);
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"21 02"});
  ASSERT_TRUE(toy.state().saying);
  // The clip is picked at random from the group, so any member will do.
  EXPECT_NE(std::find(bath.begin(), bath.end(), *toy.state().saying), bath.end());
  EXPECT_EQ(toy.state().jobRepeatsLeft, 1);

  log.clear();
  // Uses up the second and last repeat. The clip still plays, but the mode goes back to 0 at once
  // and does not wait for the clip to end.
  toy.SensorEvent(VirtualToy::Sensor::Mouth);
  Run(0.05);
  EXPECT_TRUE(Logged("playing e_HLS_Bath_Prank_"));
  EXPECT_TRUE(Logged("Bathroom ended (last repeat), mode Default"));
  EXPECT_EQ(toy.state().mode, 0);

  // Longer than the longest clip, 4 s, so nothing from the prank is still playing when the next
  // sensor fires.
  Run(10);
  log.clear();
  toy.SensorEvent(VirtualToy::Sensor::Tilt);
  Run(0.05);
  // 21 00 comes from the Mouth event, since outputs gather until they are taken. The prank's clips
  // ended in the meantime without sending an end report.
  EXPECT_EQ(TakeNotifications(), (std::vector<std::string>{"21 00", "21 04"}));
  EXPECT_FALSE(Logged("playing")) << "nothing is armed any more";
}

TEST_F(VirtualToyTest, PrankEndsWhenItsTimeRunsOut) {
  Link();
  // The clock does not move here, so the 59.9 s and 0.1 s below add up to exactly the 60 s of the
  // job.
  Send(Prank(6, 5, 60), 0);
  EXPECT_EQ(toy.state().mode, 6);
  EXPECT_EQ(toy.state().jobSecondsLeft, 60u);
  Run(59.9);
  EXPECT_EQ(toy.state().mode, 6);
  Run(0.1);
  EXPECT_EQ(toy.state().mode, 0);
  EXPECT_TRUE(Logged("Captive ended (time is up)"));
}

TEST_F(VirtualToyTest, APrankOfThePhonesLongestTimeKeepsItsSecondsLeft) {
  // Up to 2^32 - 1 seconds come from the phone: more than an int holds.
  Link();
  Send(Prank(6, 1, 4'000'000'000u), 0);
  EXPECT_EQ(toy.state().jobSecondsLeft, 4'000'000'000u);
  auto decoded = ToyWire::DecodeState(ToyWire::EncodeState(toy.state()));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->jobSecondsLeft, 4'000'000'000u) << "the doda-toy socket carries it whole";
  // The longest, started a fraction of a second in: the sum rounds up past 2^32 - 1.
  Run(0.37);
  Send(Prank(6, 1, 0xFFFFFFFFu), 0);
  EXPECT_EQ(toy.state().jobSecondsLeft, 0xFFFFFFFFu);
}

TEST_F(VirtualToyTest, ShortPrankFormIsOneRepeatForThreeHours) {
  Link();
  // Two bytes have no room for repeats or a time, so the toy fills in 1 and 180 minutes, which is
  // 10800 s.
  Send("81 03", 0);
  EXPECT_EQ(toy.state().mode, 3);
  EXPECT_EQ(toy.state().jobSecondsLeft, 180u * 60);
  EXPECT_EQ(toy.state().jobRepeatsLeft, 1);
  Send("81 00");
  EXPECT_EQ(toy.state().mode, 0);
}

TEST_F(VirtualToyTest, PartyModeBabblesNowAndThen) {
  Link();
  Send(ToyCommands::StartMode(BLEConstants::Modes::Party, 10));
  Run(599);
  const auto babble = ToyClips::Group("e_HLS_Party_Babble");
  int plays = 0;
  // rfind gives 0 only for a line that begins with the prefix, and the comparison then adds 1 to
  // the count.
  for (const auto& line : log) plays += line.rfind("playing e_HLS_Party_Babble_", 0) == 0;
  EXPECT_GE(plays, 10);  // one every 20 to 60 s
  EXPECT_LE(plays, 30);
  EXPECT_FALSE(babble.empty());
  Run(1);
  EXPECT_EQ(toy.state().mode, 0);
}

TEST_F(VirtualToyTest, CustomPrankFiresOnlyOnItsTriggerGroups) {
  Link();
  // Sends the repeat count before the slots; the log line written on arming shows that the 2 was
  // kept.
  Send(ToyCommands::StartCustomPrankTimes(2));
  // The middle flag is the noise one, which the log line below reports as off; light and movement
  // are on.
  Send(ToyCommands::StartCustomPrankSlots(static_cast<uint8_t>(BucketData::eSBK_Fride_Prank), true, false, true));
  Send("1A");
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"1A 08"});
  EXPECT_TRUE(Logged("custom prank armed: light eSBK_Fride_Prank, movement eSBK_Fride_Prank, noise off; 2 repeats, 10800 s"));

  log.clear();
  // Noise is switched off and Mouth belongs to no armed group, so no clip plays, yet both events
  // are still reported to the app.
  toy.SensorEvent(VirtualToy::Sensor::Noise);
  toy.SensorEvent(VirtualToy::Sensor::Mouth);
  Run(0.05);
  EXPECT_EQ(TakeNotifications(), (std::vector<std::string>{"21 0A", "21 00"}));
  EXPECT_FALSE(Logged("playing"));

  toy.SensorEvent(VirtualToy::Sensor::Light);
  EXPECT_TRUE(Logged("playing e_HLS_Fridge_Prank_"));
  EXPECT_EQ(toy.state().mode, 8);
  log.clear();
  // Down counts as movement, whose slot is armed, so it uses the second repeat and ends the job.
  toy.SensorEvent(VirtualToy::Sensor::Down);
  EXPECT_TRUE(Logged("playing e_HLS_Fridge_Prank_"));
  EXPECT_EQ(toy.state().mode, 0) << "two repeats used";
}

TEST_F(VirtualToyTest, ClipEndsAfterItsDurationAndANewClipCutsIt) {
  Link();
  const uint16_t a = static_cast<uint16_t>(HLSequences::e_HLS_PrankMode_03);
  const uint16_t b = static_cast<uint16_t>(HLSequences::e_HLS_SB_Jokes_01);
  const double da = ToyClips::Duration(a);
  // The test relies on at least 1 s, because it cuts this clip after 0.5 s and later after 0.1 s.
  ASSERT_GE(da, 1.0);
  ASSERT_LE(da, 4.0);

  const double t = toy.now();
  Send(Play(a), 0);
  EXPECT_TRUE(Logged("playing e_HLS_PrankMode_03"));
  // The clip ends at t + da and its report leaves 20 ms later, so 19 ms after the end there is
  // still nothing.
  toy.Advance(t + da + 0.019);
  EXPECT_TRUE(TakeNotifications().empty());
  toy.Advance(t + da + 0.02);
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{Ended(a)});
  EXPECT_FALSE(toy.state().saying);

  const double t2 = toy.now();
  Send(Play(a), 0.5);
  Send(Play(b), 0.05);
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{Ended(a)}) << "the cut clip reports at once";
  EXPECT_EQ(toy.state().saying, b);
  // The second clip began 0.5 s after t2. The allowance is 21 ms where the latency is 20, to leave
  // room for rounding in the sum.
  toy.Advance(t2 + 0.5 + ToyClips::Duration(b) + 0.021);
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{Ended(b)});

  Send(Play(a), 0.1);
  // Stopping a clip reports its end as well. The 5 s that follow outlast any clip, so a countdown
  // left running would show up as a second report.
  Send("18 00");
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{Ended(a)});
  Run(5);
  EXPECT_TRUE(TakeNotifications().empty());
}

TEST_F(VirtualToyTest, ClipDurationsSpreadOverOneToFourSeconds) {
  // Both start outside the expected range, so each has to be replaced by a real duration. Some
  // clip must hit 1.0 exactly and some clip 4.0.
  double lo = 10, hi = 0;
  for (uint16_t id = 0; id < HLSequencesCount; ++id) {
    lo = std::min(lo, ToyClips::Duration(id));
    hi = std::max(hi, ToyClips::Duration(id));
  }
  EXPECT_DOUBLE_EQ(lo, 1.0);
  EXPECT_DOUBLE_EQ(hi, 4.0);
}

TEST_F(VirtualToyTest, ClipGroupsFollowTheCatalogue) {
  const auto alarm = ToyClips::Group("e_HLS_Def_Alarm");
  EXPECT_EQ(alarm.size(), 4u) << "not the _Early and _Late clips";
  EXPECT_EQ(ToyClips::ForBucket(static_cast<uint8_t>(BucketData::eSBK_Fride_Prank)).size(), 7u);
  EXPECT_EQ(ToyClips::ForBucket(static_cast<uint8_t>(BucketData::eSBK_Night_Idle3)).size(), 18u);
  EXPECT_EQ(ToyClips::ForBucket(200).size(), ToyClips::Group("e_HLS_Misc").size());
}

TEST_F(VirtualToyTest, PlaylistAndQueue) {
  Link();
  Send("10 02 00", 0);
  Send("10 03 00");
  // The second playlist replaces the first, which is reported as ended at once.
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"10 02 00"});
  // Covers the longest clip, 4 s, and the latency of its report.
  Run(4.1);
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"10 03 00"});

  // The queue holds 8, and the clip being played keeps its place until it ends, so the ninth is
  // dropped and no place is free.
  for (int i = 0; i < 9; ++i) Send("11 05 00", 0);
  EXPECT_TRUE(Logged("queue full, dropped e_HLS_AlarmSet_06"));
  Send("13");
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"13 00"});
  // Long enough for one clip to end, which frees a single place.
  Run(4.0);
  Send("13");
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"13 01"});
  Send("12");
  Send("13");
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"13 08"});
}

TEST_F(VirtualToyTest, AlarmRingsAtTheShiftedTime) {
  Link();
  Send(ToyCommands::SetAlarmTime(3, -1), 0);  // nominal 3 min, shifted 2 min
  Send("85");
  // After the on flag come two times in minutes, four little-endian bytes each: first the shifted
  // one, 2, then the nominal one, 3.
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"85 01 02 00 00 00 03 00 00 00"});
  Run(119.9);
  EXPECT_TRUE(toy.state().alarmOn);
  Run(0.1);
  EXPECT_TRUE(Logged("alarm ringing"));
  EXPECT_TRUE(Logged("playing e_HLS_Def_Alarm_"));
  EXPECT_FALSE(toy.state().alarmOn);
  // This status comes without a request: ringing switches the alarm off and the toy tells the app.
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"85 00 00 00 00 00 00 00 00 00"});

  // The short form carries no shift, so both times read 5.
  Send("84 05");
  Send("85");
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"85 01 05 00 00 00 05 00 00 00"});
  Send(ToyCommands::SetAlarmTime(0, 0));
  EXPECT_FALSE(toy.state().alarmOn);
}

TEST_F(VirtualToyTest, BatteryLosesOneUnitEveryTenMinutes) {
  toy.Advance(599.9);
  EXPECT_EQ(toy.state().battery, 200);
  toy.Advance(600.0);
  EXPECT_EQ(toy.state().battery, 199);
  // A single jump over nine periods must drain as much as nine separate steps: 199 - 9 is 190.
  toy.Advance(6000.0);
  EXPECT_EQ(toy.state().battery, 190);
  toy.SetBattery(1);
  toy.Advance(6599.0);
  EXPECT_EQ(toy.state().battery, 1);
  // Drains fall due at 6600, 7200 and 7800, but the level stops at 0 after the first and does not
  // wrap round to 255.
  toy.Advance(8000.0);
  EXPECT_EQ(toy.state().battery, 0);
  // Levels above 255 are clamped, not cut to their low byte, which would give 44.
  toy.SetBattery(300);
  EXPECT_EQ(toy.state().battery, 255);
}

// A control that breaks the link: the link-down output, and scans see the toy 0.4 s after it is
// back (a dropped toy is back at once).
struct DropCase {
  const char* name;
  // These are plain function pointers, so the lambdas in the table must not capture anything.
  void (*breakLink)(VirtualToy&);
  void (*restore)(VirtualToy&);  // null: nothing to restore
  const char* reason;
};

class VirtualToyDropTest : public ToyLinkFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(VirtualToyDropTest, DropsTheLinkAndHidesFromScans) {
  const auto& c = GetParam();
  Link();
  c.breakLink(toy);
  Run(0.01);
  auto down = Last(Kind::Disconnected);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->reason, c.reason);
  EXPECT_EQ(toy.state().link, VirtualToy::Link::None);

  outputs.clear();
  toy.StartScan();
  if (c.restore) {
    // Well past the 0.4 s scan latency, so a report timed from the start of the scan would already
    // have come.
    Run(5);
    EXPECT_FALSE(Last(Kind::Advertised)) << "hidden while it is away";
    c.restore(toy);
  }
  // The two runs bracket 0.4 s, counted from the restore, or from the start of the scan for the
  // dropped toy.
  Run(0.39);
  EXPECT_FALSE(Last(Kind::Advertised));
  Run(0.02);
  EXPECT_TRUE(Last(Kind::Advertised));
}

// The last argument names each case after its name field, which therefore has to be unique and
// made of characters that a test name may hold.
INSTANTIATE_TEST_SUITE_P(Controls, VirtualToyDropTest,
                         ::testing::Values(DropCase{"off", [](VirtualToy& t) { t.SetPower(false); },
                                                    [](VirtualToy& t) { t.SetPower(true); }, "power off"},
                                           DropCase{"range", [](VirtualToy& t) { t.SetInRange(false); },
                                                    [](VirtualToy& t) { t.SetInRange(true); }, "out of range"},
                                           DropCase{"drop", [](VirtualToy& t) { t.DropLink(); }, nullptr, "dropped"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VirtualToyTest, ConnectingToAnAbsentToyTimesOut) {
  toy.SetInRange(false);
  toy.Connect();
  // Stops just short of the time-out, which must fall within the next 0.2 s.
  Run(4.9);
  EXPECT_TRUE(outputs.empty());
  Run(0.2);
  ASSERT_TRUE(Last(Kind::Disconnected));
  EXPECT_EQ(Last(Kind::Disconnected)->reason, "connection timed out");
}

TEST_F(VirtualToyTest, PowerOffDuringConnectOrDiscoveryDropsTheLink) {
  toy.Connect();
  Run(0.1);
  // The connection would come up 0.3 s after Connect, so at 0.1 s it is still pending.
  toy.SetPower(false);
  Run(1);
  EXPECT_TRUE(Last(Kind::Disconnected));
  EXPECT_FALSE(Last(Kind::Connected)) << "the link never came up";

  outputs.clear();
  toy.SetPower(true);
  toy.Connect();
  Run(0.3 + 1.5 / 60);  // two characteristics seen
  toy.SetInRange(false);
  Run(1);
  int characteristics = 0;
  for (const auto& o : outputs) characteristics += o.kind == Kind::Characteristic;
  // The range was lost 1.5 steps after the connection: the characteristic due at one step had been
  // sent, and the later ones must never come.
  EXPECT_EQ(characteristics, 1);
  EXPECT_EQ(outputs.back().kind, Kind::Disconnected);
}

// Power off cancels every countdown it ends (link, job, babble, clip, queue, playlist, alarm,
// pairing window, app mode): after the link-down report the next thing due is the battery's.
TEST_F(VirtualToyTest, PowerOffCancelsTheTimersOfWhatItEnds) {
  Link();
  // From here to the sensor event each line starts something with a countdown of its own, so a
  // timer that outlived the power-off would be due before the battery's.
  Send(Auth(1), 0);
  Send("50 8D", 0);
  Send("84 03", 0);
  Send("11 05 00", 0);
  Send("10 02 00", 0);
  Send(Prank(4, 0, 600), 0);
  toy.SensorEvent(VirtualToy::Sensor::Mouth);
  toy.SetPower(false);
  // Moves the clock by nothing but lets out what is due at this moment, here the link-down report.
  Run(0);
  ASSERT_EQ(outputs.back().kind, Kind::Disconnected);
  const double drain = toy.settings().batteryDrainPeriod;
  // The first drain falls one full period after time 0, so an earlier value would mean that some
  // timer was left behind.
  EXPECT_NEAR(toy.nextDue(), drain, 1e-3);
  outputs.clear();
  log.clear();
  // Link() has already used about 0.8 s, so this stops a fraction of a second before the first
  // drain.
  Run(drain - 1);
  EXPECT_TRUE(outputs.empty());
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(VirtualToyTest, SilentToyKeepsItsLinkButAnswersNothing) {
  Link();
  toy.SetSilent(true);
  Send("1A");
  Send("81 04");
  toy.SensorEvent(VirtualToy::Sensor::Lift);
  Run(1);
  EXPECT_TRUE(TakeNotifications().empty());
  EXPECT_EQ(toy.state().mode, 0) << "commands are not acted on";
  EXPECT_TRUE(Logged("silent, not answering 1A"));
  EXPECT_EQ(toy.state().link, VirtualToy::Link::Connected);
  toy.SetSilent(false);
  // Only this request is answered: what arrived during the silence was dropped, not kept for
  // later.
  Send("1A");
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"1A 00"});
}

TEST_F(VirtualToyTest, SetModeStartsAJobAsOnTheToy) {
  Link();
  // Starts the mode from the toy's side, with no command from the phone, and the mode query must
  // still report it.
  toy.SetMode(5);
  Send("1A");
  EXPECT_EQ(TakeNotifications(), std::vector<std::string>{"1A 05"});
  toy.SetMode(0);
  EXPECT_EQ(toy.state().mode, 0);
}

TEST_F(VirtualToyTest, SameSeedSameRun) {
  // Runs ten minutes of party mode, whose babble comes at random times, and then three lifts that
  // each pick a clip, so the log depends on the seed in many places.
  const auto run = [](uint32_t seed) {
    VirtualToy::Settings settings;
    settings.seed = seed;
    VirtualToy t(settings);
    std::vector<std::string> lines;
    t.SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
    t.SetMode(4);
    t.Advance(600);
    t.SetMode(1);
    for (int i = 0; i < 3; ++i) t.SensorEvent(VirtualToy::Sensor::Lift);
    return lines;
  };
  EXPECT_EQ(run(7), run(7));
  // Shows that the seed is really used; with fixed choices the check above would pass as well.
  EXPECT_NE(run(7), run(8));
}
