/*
 * Pins the bytes that ToyCommands builds for the toy, from one-byte requests to custom prank
 * slots, authentication and framed packets. Most tests list a label, the built bytes and the
 * expected bytes, and hand them to ExpectAll. The builders mostly return bare payloads that start
 * with the opcode; size and closing bytes come from FrameWithTrailer or BLE_Packet. The last test
 * goes the other way and covers the shortest accepted length of notifications from the toy.
 */
#include "game/comms/ToyCommands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/comms/CustomPrankBuckets.h"
#include "game/comms/HexText.h"

namespace {

using Bytes = std::vector<uint8_t>;
using C = BLECodes;

struct Case {
  const char* what;
  Bytes actual;
  Bytes expected;
};

// Compares hex dumps instead of the vectors, so a failure prints both sides as readable bytes.
// Nothing is lost by this, as each byte becomes exactly two digits.
void ExpectAll(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(HexText::Dump("", c.actual), HexText::Dump("", c.expected)) << c.what;
  }
}

// Multi-byte numbers go low byte first: sequence e_HLS_SB_Threats_07 is 611, or 0x0263, and is
// sent as 63 02, while -1 is sent as FF FF. KeepAlive has two bytes, whereas AppModeSignal(0x8D)
// adds the high byte 00, so the two are not interchangeable.
TEST(ToyCommandsTest, EveryCommandLayout) {
  // StartPrankInternal sends its last argument twice: times 60 in four bytes, then its own low
  // byte at the end. 180 gives 10800 (30 2A 00 00) and B4; 256 gives 15360 (00 3C 00 00) and 00.
  // SetAlarmTime with two arguments sends the time and then the sum, so 60 and -5 give 3C and 37,
  // which is 55. The uint8_t cast picks the overload that sends a single byte. With no trigger
  // set, StartCustomPrankSlots leaves out its bucket and fills the slots with FF.
  ExpectAll({
      {"PlayAudioSequence", ToyCommands::PlayAudioSequence(0x0102), {0x10, 0x02, 0x01}},
      {"EnqueueSequenceCommand", ToyCommands::EnqueueSequenceCommand(0xBEEF), {0x11, 0xEF, 0xBE}},
      {"StopSequenceQueuePlayback", ToyCommands::StopSequenceQueuePlayback(), {0x12}},
      {"CheckSequenceQueuePlayback", ToyCommands::CheckSequenceQueuePlayback(), {0x13}},
      {"MotorRun",
       ToyCommands::MotorRun(C::MotorType::MOTOR_BODY, C::MotorState::MOTOR_STATE_COAST, 200,
                             C::MotorDirection::DIRECTION_CCW),
       {0x14, 0x01, 0x02, 0xC8, 0x01}},
      {"PlaySequence(type, index)", ToyCommands::PlaySequence(2, 0x0123), {0x17, 0x02, 0x23, 0x01}},
      {"PlaySequence(type, -1)", ToyCommands::PlaySequence(1, -1), {0x17, 0x01, 0xFF, 0xFF}},
      {"PlaySequence(HLSequences)", ToyCommands::PlaySequence(HLSequences::e_HLS_SB_Threats_07),
       {0x17, 0x00, 0x63, 0x02}},
      {"PlayRandomSequence(type, r)", ToyCommands::PlayRandomSequence(2, 300), {0x17, 0x02, 0x2C, 0x01}},
      {"PlayRandomSequence(HLSequences)", ToyCommands::PlayRandomSequence(HLSequences::e_HLS_PrankMode_07),
       {0x17, 0x00, 0xEB, 0x01}},
      {"StopSequence", ToyCommands::StopSequence(0x09), {0x18, 0x09}},
      {"MotorGoToPosition",
       ToyCommands::MotorGoToPosition(C::MotorType::MOTOR_HEAD, C::MotorDirection::DIRECTION_FASTEST, 100, 7),
       {0x19, 0x00, 0x02, 0x64, 0x07}},
      {"RequestCurrentMode", ToyCommands::RequestCurrentMode(), {0x1A}},
      {"SetNextMode", ToyCommands::SetNextMode(5), {0x1B, 0x05}},
      {"RequestBatteryLevel", ToyCommands::RequestBatteryLevel(), {0x22}},
      {"RequestFirmwareVersion", ToyCommands::RequestFirmwareVersion(), {0x2B}},
      {"AppModeSignal", ToyCommands::AppModeSignal(0x8D), {0x50, 0x8D, 0x00}},
      {"AppModeSignal(-2)", ToyCommands::AppModeSignal(-2), {0x50, 0xFE, 0xFF}},
      {"KeepAlive", ToyCommands::KeepAlive(), {0x50, 0x8D}},
      {"LeaveAppMode", ToyCommands::LeaveAppMode(), {0x50, 0x8C}},
      {"RequestBLEPairedConfirmation", ToyCommands::RequestBLEPairedConfirmation(), {0x80}},
      {"StartPrank(byte)", ToyCommands::StartPrank(3), {0x81, 0x03}},
      {"StartPrankInternal", ToyCommands::StartPrankInternal(2, 3, 180),
       {0x81, 0x02, 0x03, 0x30, 0x2A, 0x00, 0x00, 0x00, 0xB4}},
      {"StartPrankInternal low bytes", ToyCommands::StartPrankInternal(1, 300, 256),
       {0x81, 0x01, 0x2C, 0x00, 0x3C, 0x00, 0x00, 0x00, 0x00}},
      {"EnterTakeoverMode", ToyCommands::EnterTakeoverMode(4), {0x82, 0x04}},
      {"StartConversation", ToyCommands::StartConversation(2), {0x83, 0x02}},
      {"SetAlarmTime(time, offset)", ToyCommands::SetAlarmTime(60, -5),
       {0x84, 0x3C, 0x00, 0x00, 0x00, 0x37, 0x00, 0x00, 0x00}},
      {"SetAlarmTime(large)", ToyCommands::SetAlarmTime(0x01020304, 0x10),
       {0x84, 0x04, 0x03, 0x02, 0x01, 0x14, 0x03, 0x02, 0x01}},
      {"SetAlarmTime(byte)", ToyCommands::SetAlarmTime(uint8_t{7}), {0x84, 0x07}},
      {"QueryAlarm", ToyCommands::QueryAlarm(), {0x85}},
      {"StartCustomPrankTimes", ToyCommands::StartCustomPrankTimes(3),
       {0x87, 0x03, 0x30, 0x2A, 0x00, 0x00, 0x1E, 0x0A, 0xB4, 0x00}},
      {"StartCustomPrankSlots none", ToyCommands::StartCustomPrankSlots(0x25, false, false, false),
       Bytes{0x86, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"ResetHead", ToyCommands::ResetHead(), {0x45, 0x67}},
      {"PlayPlaylistPayload", ToyCommands::PlayPlaylistPayload(0x0102), {0x10, 0x02, 0x01}},
  });
}

TEST(ToyCommandsTest, StartModeWorkedExamples) {
  using M = BLEConstants::Modes;
  // The second byte is the mode, and the duration follows as in StartPrankInternal. For 720 that
  // is 43200, or 0xA8C0, sent as C0 A8 00 00. The last byte keeps only the low part of 720
  // (0x2D0), D0, so durations above 255 can't be read back from it.
  ExpectAll({
      {"Nighttime 720", ToyCommands::StartMode(M::Nighttime, 720),
       {0x81, 0x05, 0x64, 0xC0, 0xA8, 0x00, 0x00, 0x00, 0xD0}},
      {"Party 180", ToyCommands::StartMode(M::Party, 180), {0x81, 0x04, 0x64, 0x30, 0x2A, 0x00, 0x00, 0x00, 0xB4}},
      {"Default 255", ToyCommands::StartMode(M::Default, 255),
       {0x81, 0x00, 0x64, 0xC4, 0x3B, 0x00, 0x00, 0x00, 0xFF}},
  });
}

TEST(ToyCommandsTest, CustomPrankWorkedExamples) {
  // The buckets come from the real table, so these two examples cover the whole way from prank
  // type to slot byte: Insults is 37 (0x25) and Outbursts is 41 (0x29).
  const auto insults = static_cast<uint8_t>(CustomPrankBuckets::BucketFor(PrankCustomSequenceTypes::Insults));
  const auto outbursts = static_cast<uint8_t>(CustomPrankBuckets::BucketFor(PrankCustomSequenceTypes::Outbursts));
  // After the opcode come 16 slots, counted here from 0. The flags stand for light change, noise
  // and movement, in that order. Light change fills slots 10 and 11, noise 6 and 7, and movement
  // 0, 3 and 4; the others stay FF. Swapping two flags in a call would still compile but would arm
  // the wrong slots.
  ExpectAll({
      {"Insults, LightChange", ToyCommands::StartCustomPrankSlots(insults, true, false, false),
       Bytes{0x86, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x25, 0x25, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"Outbursts, Movement and Noise", ToyCommands::StartCustomPrankSlots(outbursts, false, true, true),
       Bytes{0x86, 0x29, 0xFF, 0xFF, 0x29, 0x29, 0xFF, 0x29, 0x29, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"every trigger", ToyCommands::StartCustomPrankSlots(0x0C, true, true, true),
       Bytes{0x86, 0x0C, 0xFF, 0xFF, 0x0C, 0x0C, 0xFF, 0x0C, 0x0C, 0xFF, 0xFF, 0x0C, 0x0C, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"Noise only", ToyCommands::StartCustomPrankSlots(0x2E, false, true, false),
       Bytes{0x86, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x2E, 0x2E, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  });
}

TEST(ToyCommandsTest, CustomPrankBucketTable) {
  struct BucketCase {
    PrankCustomSequenceTypes type;
    BucketData bucket;
    unsigned byte;
  };
  // The number is pinned next to the enumerator because it is what gets sent: renumbering
  // BucketData would pass the first check and fail the second. Types 5 and -1 fall back to
  // eSBK_FTUE, which is 0.
  const BucketCase cases[] = {
      {PrankCustomSequenceTypes::Outbursts, BucketData::eSBK_SB_Outbursts, 41},
      {PrankCustomSequenceTypes::Jokes, BucketData::eSBK_Def_Babble, 12},
      {PrankCustomSequenceTypes::Threats, BucketData::eSBK_SB_Threats, 46},
      {PrankCustomSequenceTypes::Insults, BucketData::eSBK_SB_Insults, 37},
      {PrankCustomSequenceTypes::Greetings, BucketData::eSBK_SB_Greetings, 38},
      {static_cast<PrankCustomSequenceTypes>(5), BucketData::eSBK_FTUE, 0},
      {static_cast<PrankCustomSequenceTypes>(-1), BucketData::eSBK_FTUE, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CustomPrankBuckets::BucketFor(c.type), c.bucket) << ToString(c.type);
    EXPECT_EQ(static_cast<unsigned>(CustomPrankBuckets::BucketFor(c.type)), c.byte) << ToString(c.type);
  }
}

TEST(ToyCommandsTest, AuthenticationRequestIsBuiltAsTextAndParsed) {
  using A = C::AuthenticationRequestType;
  // The text form keeps the case of the address as given; the difference disappears once it is
  // parsed into bytes.
  EXPECT_EQ(ToyCommands::AuthenticationRequestText(A::CHECK_IF_ALREADY_AUTHENTICATED, "A1B2C3D4E5F6"),
            "04-00A1B2C3D4E5F6");
  EXPECT_EQ(ToyCommands::AuthenticationRequestText(A::REQUEST_AUTHENTICATION, "a1b2c3d4e5f6"),
            "04-01a1b2c3d4e5f6");
  // The address isn't checked for length. "zz12ab34cd56" loses its two z and leaves five bytes
  // instead of six, and "123" ends in 30 because the lone 3 is padded with a zero.
  ExpectAll({
      {"12 hex digits", ToyCommands::AuthenticationRequest(A::REQUEST_AUTHENTICATION, "a1b2c3d4e5f6"),
       {0x04, 0x01, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}},
      {"non-hex characters shorten it", ToyCommands::AuthenticationRequest(A::CHECK_IF_ALREADY_AUTHENTICATED, "zz12ab34cd56"),
       {0x04, 0x00, 0x12, 0xAB, 0x34, 0xCD, 0x56}},
      {"odd digit count pads", ToyCommands::AuthenticationRequest(A::REQUEST_AUTHENTICATION, "g12"),
       {0x04, 0x01, 0x12}},
      {"odd digit count pads the last byte", ToyCommands::AuthenticationRequest(A::REQUEST_AUTHENTICATION, "123"),
       {0x04, 0x01, 0x12, 0x30}},
  });
}

TEST(ToyCommandsTest, FrameWithTrailer) {
  const Bytes keepAlive = {0x50, 0x8D};
  const Bytes big(255, 0x11);
  // The size byte counts the data plus the trailer, so two bytes of data give 03 and empty data
  // gives 01.
  ExpectAll({
      {"keep-alive, default trailer", ToyCommands::FrameWithTrailer(keepAlive, 255), {0x03, 0x50, 0x8D, 0xFF}},
      {"trailer is the low byte", ToyCommands::FrameWithTrailer(keepAlive, 0x1234), {0x03, 0x50, 0x8D, 0x34}},
      {"empty data", ToyCommands::FrameWithTrailer({}, 255), {0x01, 0xFF}},
  });
  const auto frame = ToyCommands::FrameWithTrailer(big, 255);
  // 255 + 1 wraps to 0 in the size byte, while the frame really holds 257 bytes. Asserting the
  // size first keeps front and back valid.
  ASSERT_EQ(frame.size(), 257u);
  EXPECT_EQ(frame.front(), 0x00);
  EXPECT_EQ(frame.back(), 0xFF);
}

TEST(ToyCommandsTest, PlayPlaylistPacketIsFramedAndCounted) {
  // There is no fixture here to reset the shared packet counter, so the test does it itself,
  // before and after, to start at 1 and leave no count behind.
  BLE_Packet::ResetSeqNum();
  const BLE_Packet first = ToyCommands::PlayPlaylistPacket(0x0102);
  EXPECT_EQ(first.cmd, 16);
  EXPECT_EQ(first.AssemblePacketBytes(), (Bytes{0x04, 0x10, 0x02, 0x01, 0x01}));
  // This second packet carries 2, since the counter moves on with each packet whatever its
  // payload.
  EXPECT_EQ(ToyCommands::PlayPlaylistPacket(0).AssemblePacketBytes(), (Bytes{0x04, 0x10, 0x00, 0x00, 0x02}));
  BLE_Packet::ResetSeqNum();
}

TEST(ToyCommandsTest, MinimumNotificationLengths) {
  using In = C::toy2AppOpcodes;
  struct LengthCase {
    In opcode;
    std::size_t length;
  };
  // The lengths include the opcode byte, so 1 means that no data is required. The value 0x99,
  // given by a cast, gets this minimum too.
  const LengthCase cases[] = {
      {In::AUTHENTICATION_STATUS, 2},
      {In::PLAYLIST_ENDED, 3},
      {In::INDICATE_SEQUENCE_QUEUE_FREESPACE, 2},
      {In::SEQUENCE_HAS_ENDED, 4},
      {In::INDICATE_CURRENT_MODE, 2},
      {In::INDICATE_BATTERY_LEVEL, 2},
      {In::INDICATE_ALARM_STATUS, 10},
      {In::INDICATE_TOY_INPUT_RECORDED, 1},
      {In::INDICATE_FIRMWARE_VERSION, 1},
      {In::APP_MODE_SIGNAL, 1},
      {In::SEND_BLE_PAIRED_CONFIRMATION, 1},
      {static_cast<In>(0x99), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ToyCommands::MinimumNotificationLength(c.opcode), c.length) << ToString(c.opcode);
}

}  // namespace
