#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/comms/BLECodes.h"
#include "game/comms/BLEConstants.h"
#include "game/comms/BLE_Packet.h"
#include "game/comms/HLSequences.h"

// The bytes of every app-to-toy command (byte 0 is the opcode, integers little-endian) and the
// framings around them. Pure builders: the link manager sends what they return.
class ToyCommands {
 public:
  // Repeat count that StartMode always sends.
  static constexpr int StartModeRepeatCount = 100;
  // The slot count of START_CUSTOM_PRANK's trigger table.
  static constexpr std::size_t CustomPrankSlotCount = 16;

  // The authentication request as text: "04-0R" followed by the authentication id.
  static std::string AuthenticationRequestText(BLECodes::AuthenticationRequestType request,
                                               std::string_view authenticationId);
  // The authentication request as sent: the parsed text (8 bytes for a 12-digit id).
  static std::vector<uint8_t> AuthenticationRequest(BLECodes::AuthenticationRequestType request,
                                                    std::string_view authenticationId);
  // Plays an audio sequence by number.
  static std::vector<uint8_t> PlayAudioSequence(uint16_t val);
  // Adds a sequence to the toy's own queue.
  static std::vector<uint8_t> EnqueueSequenceCommand(uint16_t val);
  // Stops the toy's sequence queue.
  static std::vector<uint8_t> StopSequenceQueuePlayback();
  // Asks the toy for its sequence queue's free space.
  static std::vector<uint8_t> CheckSequenceQueuePlayback();
  // Runs a motor.
  static std::vector<uint8_t> MotorRun(BLECodes::MotorType motorType, BLECodes::MotorState motorState,
                                       uint8_t duty, BLECodes::MotorDirection motorDirection);
  // Plays a sequence of the given type byte by index.
  static std::vector<uint8_t> PlaySequence(uint8_t sequenceType, int16_t index);
  // Plays a stored clip (type byte 0).
  static std::vector<uint8_t> PlaySequence(HLSequences sequence);
  // Plays an index the caller has drawn from its range (start to end inclusive).
  static std::vector<uint8_t> PlayRandomSequence(uint8_t sequenceType, int16_t drawnIndex);
  // Plays a clip the caller has drawn from its range (type byte 0).
  static std::vector<uint8_t> PlayRandomSequence(HLSequences drawn);
  // Stops a sequence.
  static std::vector<uint8_t> StopSequence(uint8_t sequence);
  // Moves a motor to a position.
  static std::vector<uint8_t> MotorGoToPosition(BLECodes::MotorType motorType,
                                                BLECodes::MotorDirection motorDirection, uint8_t duty,
                                                uint8_t position);
  // Asks the toy for its current mode.
  static std::vector<uint8_t> RequestCurrentMode();
  // Sets the mode the toy goes to next.
  static std::vector<uint8_t> SetNextMode(uint8_t nextMode);
  // Asks the toy for its battery level.
  static std::vector<uint8_t> RequestBatteryLevel();
  // Asks the toy for its firmware version.
  static std::vector<uint8_t> RequestFirmwareVersion();
  // An app-mode signal with a 16-bit code.
  static std::vector<uint8_t> AppModeSignal(int16_t signal);
  // Keeps the toy in app mode (BLECodes::KeepAlive).
  static std::vector<uint8_t> KeepAlive();
  // Switches the toy out of app mode.
  static std::vector<uint8_t> LeaveAppMode();
  // Asks the toy to confirm the pairing.
  static std::vector<uint8_t> RequestBLEPairedConfirmation();
  // Starts a prank by its one-byte code.
  static std::vector<uint8_t> StartPrank(uint8_t prank);
  // The full prank start: code, repeat count, duration in minutes (sent in seconds and, as its
  // low byte, in minutes).
  static std::vector<uint8_t> StartPrankInternal(uint8_t code, int repeatCount, int minutes);
  // Runs a toy mode for the given minutes (the prank start with repeat count 100).
  static std::vector<uint8_t> StartMode(BLEConstants::Modes mode, int minutes);
  // Enters a takeover mode.
  static std::vector<uint8_t> EnterTakeoverMode(uint8_t takeoverMode);
  // Starts a conversation.
  static std::vector<uint8_t> StartConversation(uint8_t conversation);
  // Sets the alarm: time, then time + offsetTime, both 32-bit.
  static std::vector<uint8_t> SetAlarmTime(int32_t time, int32_t offsetTime);
  // Sets the alarm by a one-byte code.
  static std::vector<uint8_t> SetAlarmTime(uint8_t alarmTime);
  // Asks the toy for its alarm state.
  static std::vector<uint8_t> QueryAlarm();
  // First custom-prank packet: repeat count and the fixed timing bytes.
  static std::vector<uint8_t> StartCustomPrankTimes(int repeatCount);
  // Second custom-prank packet: sixteen trigger slots, 0xFF unless their trigger is set, in which
  // case they carry bucketByte.
  static std::vector<uint8_t> StartCustomPrankSlots(uint8_t bucketByte, bool lightChange, bool noise,
                                                    bool movement);
  // Puts the head back to its rest position.
  static std::vector<uint8_t> ResetHead();
  // The payload of a queued playlist command.
  static std::vector<uint8_t> PlayPlaylistPayload(uint16_t index);
  // The queued playlist command, framed (advances the packet counter).
  static BLE_Packet PlayPlaylistPacket(uint16_t index);

  // The length-and-trailer frame: (length + 1) mod 256, data, low byte of rxReceivedID.
  static std::vector<uint8_t> FrameWithTrailer(std::span<const uint8_t> data, int rxReceivedID);

  // Shortest notification of that opcode the app decodes; 1 (the opcode alone) for opcodes it
  // only logs or does not know.
  static std::size_t MinimumNotificationLength(BLECodes::toy2AppOpcodes opcode);
};
