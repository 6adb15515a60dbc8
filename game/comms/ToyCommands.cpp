/*
 * Lays out one toy command per call as a new byte vector and leaves sending to the caller.
 * Multi-byte numbers go through ByteOrder, and the helpers at the top give commands of the same
 * shape one layout. The vector builders hold no state, but PlayPlaylistPacket constructs a
 * BLE_Packet and so uses up a number of the shared sequence. FrameWithTrailer wraps finished
 * bytes, while MinimumNotificationLength serves the opposite direction, from toy to app.
 */
#include "game/comms/ToyCommands.h"

#include <fmt/format.h>

#include "game/comms/ByteOrder.h"
#include "game/comms/HexText.h"

namespace {

using Op = BLECodes::App2ToyOpcodes;

template <typename E>
constexpr uint8_t Byte(E value) {
  // Keeps only the low eight bits, so an enumeration value above 255 would be sent as a different
  // code.
  return static_cast<uint8_t>(value);
}

// Three bytes in total: a value of 0x0102 follows the opcode as 02 01.
std::vector<uint8_t> WithLE16(Op op, uint16_t value) {
  const auto le = ByteOrder::UINT16LE(value);
  return {Byte(op), le[0], le[1]};
}

std::vector<uint8_t> PlaySequenceBytes(uint8_t sequenceType, uint16_t index) {
  const auto le = ByteOrder::UINT16LE(index);
  return {Byte(Op::PLAY_SEQUENCE), sequenceType, le[0], le[1]};
}

// Custom-prank slot offsets (counted in the packet, opcode at 0) filled for each trigger.
constexpr std::size_t kLightChangeSlots[] = {12, 11};
// Offset 0 holds the opcode, so slots start at 1. The three tables share no offset, so the
// triggers can be filled in any order without overwriting each other.
constexpr std::size_t kMovementSlots[] = {4, 5, 1};
constexpr std::size_t kNoiseSlots[] = {7, 8};

}  // namespace

std::string ToyCommands::AuthenticationRequestText(BLECodes::AuthenticationRequestType request,
                                                   std::string_view authenticationId) {
  // Two-digit padding makes each code a whole byte once parsed; the dash is only for reading,
  // since Parse skips it.
  return fmt::format("{:02X}-{:02X}{}", Byte(Op::AUTHENTICATION_REQUEST), Byte(request), authenticationId);
}

std::vector<uint8_t> ToyCommands::AuthenticationRequest(BLECodes::AuthenticationRequestType request,
                                                        std::string_view authenticationId) {
  // Going through the text form means separators inside the id are dropped. Twelve id digits plus
  // the four of the two codes make 16 digits, hence 8 bytes.
  return HexText::Parse(AuthenticationRequestText(request, authenticationId));
}

std::vector<uint8_t> ToyCommands::PlayAudioSequence(uint16_t val) { return WithLE16(Op::PLAY_AUDIO_SEQUENCE, val); }

std::vector<uint8_t> ToyCommands::EnqueueSequenceCommand(uint16_t val) {
  return WithLE16(Op::ENQUEUE_SEQUENCE_COMMAND, val);
}

std::vector<uint8_t> ToyCommands::StopSequenceQueuePlayback() { return {Byte(Op::STOP_SEQUENCE_QUEUE_PLAYBACK)}; }

std::vector<uint8_t> ToyCommands::CheckSequenceQueuePlayback() { return {Byte(Op::CHECK_SEQUENCE_QUEUE_FREESPACE)}; }

std::vector<uint8_t> ToyCommands::MotorRun(BLECodes::MotorType motorType, BLECodes::MotorState motorState,
                                           uint8_t duty, BLECodes::MotorDirection motorDirection) {
  // Duty comes before direction here, whereas MotorGoToPosition sends direction before duty; the
  // two layouts are not interchangeable.
  return {Byte(Op::MOTOR_RUN), Byte(motorType), Byte(motorState), duty, Byte(motorDirection)};
}

std::vector<uint8_t> ToyCommands::PlaySequence(uint8_t sequenceType, int16_t index) {
  // The cast keeps the bit pattern, so an index of -1 goes out as FF FF.
  return PlaySequenceBytes(sequenceType, static_cast<uint16_t>(index));
}

std::vector<uint8_t> ToyCommands::PlaySequence(HLSequences sequence) {
  return PlaySequenceBytes(0, static_cast<uint16_t>(sequence));
}

std::vector<uint8_t> ToyCommands::PlayRandomSequence(uint8_t sequenceType, int16_t drawnIndex) {
  // The bytes are the same as PlaySequence's, so the toy sees an ordinary play command; the
  // randomness lies wholly in the caller's draw.
  return PlaySequenceBytes(sequenceType, static_cast<uint16_t>(drawnIndex));
}

std::vector<uint8_t> ToyCommands::PlayRandomSequence(HLSequences drawn) {
  return PlaySequenceBytes(0, static_cast<uint16_t>(drawn));
}

std::vector<uint8_t> ToyCommands::StopSequence(uint8_t sequence) { return {Byte(Op::STOP_SEQUENCE), sequence}; }

std::vector<uint8_t> ToyCommands::MotorGoToPosition(BLECodes::MotorType motorType,
                                                    BLECodes::MotorDirection motorDirection, uint8_t duty,
                                                    uint8_t position) {
  return {Byte(Op::MOTOR_GOTO_POSITION), Byte(motorType), Byte(motorDirection), duty, position};
}

std::vector<uint8_t> ToyCommands::RequestCurrentMode() { return {Byte(Op::REQUEST_CURRENT_MODE)}; }

std::vector<uint8_t> ToyCommands::SetNextMode(uint8_t nextMode) { return {Byte(Op::SET_NEXT_MODE), nextMode}; }

std::vector<uint8_t> ToyCommands::RequestBatteryLevel() { return {Byte(Op::REQUEST_BATTERY_LEVEL)}; }

std::vector<uint8_t> ToyCommands::RequestFirmwareVersion() { return {Byte(Op::REQUEST_FIRMWARE_VERSION)}; }

std::vector<uint8_t> ToyCommands::AppModeSignal(int16_t signal) {
  return WithLE16(Op::APP_MODE_SIGNAL, static_cast<uint16_t>(signal));
}

std::vector<uint8_t> ToyCommands::KeepAlive() {
  // Iterators do not convert to uint8_t, so these braces pick the range constructor and copy the
  // whole constant.
  return {BLECodes::KeepAlive.begin(), BLECodes::KeepAlive.end()};
}

// Uses AppModeSignal's opcode but a single code byte, so this command is two bytes long instead of
// three.
std::vector<uint8_t> ToyCommands::LeaveAppMode() { return {Byte(Op::APP_MODE_SIGNAL), BLECodes::LeaveAppModeCode}; }

std::vector<uint8_t> ToyCommands::RequestBLEPairedConfirmation() {
  return {Byte(Op::REQUEST_BLE_PAIRED_CONFIRMATION)};
}

std::vector<uint8_t> ToyCommands::StartPrank(uint8_t prank) { return {Byte(Op::START_PRANK), prank}; }

std::vector<uint8_t> ToyCommands::StartPrankInternal(uint8_t code, int repeatCount, int minutes) {
  // Unsigned arithmetic: a huge duration wraps like the toy's 32-bit field instead of overflowing.
  const auto seconds = ByteOrder::INT2LE(static_cast<int32_t>(static_cast<uint32_t>(minutes) * 60u));
  // Nine bytes: 5 minutes become 300 seconds, sent as 2C 01 00 00, then a zero and 05. The repeat
  // count and the minutes keep only their low byte, so 256 minutes end in 00 while the seconds
  // field still holds the full duration.
  return {Byte(Op::START_PRANK), code, static_cast<uint8_t>(repeatCount), seconds[0], seconds[1], seconds[2],
          seconds[3], 0x00, static_cast<uint8_t>(minutes)};
}

std::vector<uint8_t> ToyCommands::StartMode(BLEConstants::Modes mode, int minutes) {
  return StartPrankInternal(Byte(mode), StartModeRepeatCount, minutes);
}

std::vector<uint8_t> ToyCommands::EnterTakeoverMode(uint8_t takeoverMode) {
  return {Byte(Op::ENTER_TAKEOVER_MODE), takeoverMode};
}

std::vector<uint8_t> ToyCommands::StartConversation(uint8_t conversation) {
  return {Byte(Op::START_CONVERSATION), conversation};
}

std::vector<uint8_t> ToyCommands::SetAlarmTime(int32_t time, int32_t offsetTime) {
  const auto t = ByteOrder::INT2LE(time);
  // The second field is an absolute end, not the shift: time 30 with offset -5 sends 30 and 25.
  // Adding as unsigned makes an overflowing sum wrap instead of being undefined.
  const auto end = ByteOrder::INT2LE(static_cast<int32_t>(static_cast<uint32_t>(time) + static_cast<uint32_t>(offsetTime)));
  return {Byte(Op::SET_ALARM_TIME), t[0], t[1], t[2], t[3], end[0], end[1], end[2], end[3]};
}

// Shares its opcode with the two-argument overload, but the packet is two bytes instead of nine.
std::vector<uint8_t> ToyCommands::SetAlarmTime(uint8_t alarmTime) { return {Byte(Op::SET_ALARM_TIME), alarmTime}; }

std::vector<uint8_t> ToyCommands::QueryAlarm() { return {Byte(Op::QUERY_ALARM_TIME)}; }

std::vector<uint8_t> ToyCommands::StartCustomPrankTimes(int repeatCount) {
  // 10800 s (three hours) and the fixed timing bytes 30, 10, 180, 0 are the firmware's.
  const auto duration = ByteOrder::INT2LE(10800);
  // 10800 is 0x2A30, so the duration bytes are 30 2A 00 00.
  return {Byte(Op::START_CUSTOM_PRANK_TIMES), static_cast<uint8_t>(repeatCount), duration[0], duration[1],
          duration[2], duration[3], 30, 10, 180, 0};
}

std::vector<uint8_t> ToyCommands::StartCustomPrankSlots(uint8_t bucketByte, bool lightChange, bool noise,
                                                        bool movement) {
  // The parentheses matter: braces would make a two-byte list of 17 and 0xFF instead of 17 bytes
  // of 0xFF. Slots whose trigger is off keep that filler, so with noise alone only offsets 7 and 8
  // carry bucketByte.
  std::vector<uint8_t> bytes(1 + CustomPrankSlotCount, 0xFF);
  bytes[0] = Byte(Op::START_CUSTOM_PRANK);
  if (lightChange) {
    for (const auto offset : kLightChangeSlots) bytes[offset] = bucketByte;
  }
  if (movement) {
    for (const auto offset : kMovementSlots) bytes[offset] = bucketByte;
  }
  if (noise) {
    for (const auto offset : kNoiseSlots) bytes[offset] = bucketByte;
  }
  return bytes;
}

std::vector<uint8_t> ToyCommands::ResetHead() { return {0x45, 0x67}; }

std::vector<uint8_t> ToyCommands::PlayPlaylistPayload(uint16_t index) {
  // Identical to PlayAudioSequence's bytes, and the same payload that PlayPlaylistPacket frames.
  return WithLE16(Op::PLAY_AUDIO_SEQUENCE, index);
}

BLE_Packet ToyCommands::PlayPlaylistPacket(uint16_t index) {
  const auto le = ByteOrder::UINT16LE(index);
  const uint8_t payload[] = {Byte(Op::PLAY_AUDIO_SEQUENCE), le[0], le[1]};
  // The packet copies the local array into its own vector. The frame is 04, opcode, low byte, high
  // byte, sequence byte; call this once per packet to be queued, since each call advances the
  // counter.
  return BLE_Packet(Byte(Op::PLAY_AUDIO_SEQUENCE), payload);
}

// Same layout as a BLE_Packet, but the trailer comes from the caller and the shared counter stays
// untouched. With 255 data bytes the length byte wraps to 0.
std::vector<uint8_t> ToyCommands::FrameWithTrailer(std::span<const uint8_t> data, int rxReceivedID) {
  std::vector<uint8_t> frame;
  frame.reserve(data.size() + 2);
  frame.push_back(static_cast<uint8_t>(data.size() + 1));
  frame.insert(frame.end(), data.begin(), data.end());
  frame.push_back(static_cast<uint8_t>(rxReceivedID));
  return frame;
}

std::size_t ToyCommands::MinimumNotificationLength(BLECodes::toy2AppOpcodes opcode) {
  using In = BLECodes::toy2AppOpcodes;
  // Lengths include the opcode, so 4 means three bytes must follow it.
  switch (opcode) {
    case In::AUTHENTICATION_STATUS: return 2;
    case In::PLAYLIST_ENDED: return 3;
    case In::INDICATE_SEQUENCE_QUEUE_FREESPACE: return 2;
    case In::SEQUENCE_HAS_ENDED: return 4;
    case In::INDICATE_CURRENT_MODE: return 2;
    case In::INDICATE_BATTERY_LEVEL: return 2;
    case In::INDICATE_ALARM_STATUS: return 10;
    case In::INDICATE_TOY_INPUT_RECORDED:
    case In::INDICATE_FIRMWARE_VERSION:
    case In::APP_MODE_SIGNAL:
    case In::SEND_BLE_PAIRED_CONFIRMATION: return 1;
  }
  // Reached when a received byte was cast to the enumeration but matches none of its listed
  // opcodes.
  return 1;
}
