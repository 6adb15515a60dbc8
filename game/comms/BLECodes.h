#pragma once
#include <array>
#include <cstdint>
#include <string>

// The toy's opcodes (first byte of every packet, both directions) and the sub-codes that fill
// single command bytes.
struct BLECodes {
  // First byte of every app-to-toy command.
  enum class App2ToyOpcodes : uint8_t {
    AUTHENTICATION_REQUEST = 0x04,
    PLAY_AUDIO_SEQUENCE = 0x10,
    ENQUEUE_SEQUENCE_COMMAND = 0x11,
    STOP_SEQUENCE_QUEUE_PLAYBACK = 0x12,
    CHECK_SEQUENCE_QUEUE_FREESPACE = 0x13,
    MOTOR_RUN = 0x14,
    PLAY_SEQUENCE = 0x17,
    STOP_SEQUENCE = 0x18,
    MOTOR_GOTO_POSITION = 0x19,
    REQUEST_CURRENT_MODE = 0x1A,
    SET_NEXT_MODE = 0x1B,
    REQUEST_BATTERY_LEVEL = 0x22,
    REQUEST_FIRMWARE_VERSION = 0x2B,
    APP_MODE_SIGNAL = 0x50,
    REQUEST_BLE_PAIRED_CONFIRMATION = 0x80,
    START_PRANK = 0x81,
    ENTER_TAKEOVER_MODE = 0x82,
    START_CONVERSATION = 0x83,
    SET_ALARM_TIME = 0x84,
    QUERY_ALARM_TIME = 0x85,
    START_CUSTOM_PRANK = 0x86,
    START_CUSTOM_PRANK_TIMES = 0x87,
  };

  // First byte of every toy-to-app notification.
  enum class toy2AppOpcodes : uint8_t {
    AUTHENTICATION_STATUS = 0x04,
    PLAYLIST_ENDED = 0x10,
    INDICATE_SEQUENCE_QUEUE_FREESPACE = 0x13,
    SEQUENCE_HAS_ENDED = 0x17,
    INDICATE_CURRENT_MODE = 0x1A,
    INDICATE_TOY_INPUT_RECORDED = 0x21,
    INDICATE_BATTERY_LEVEL = 0x22,
    INDICATE_FIRMWARE_VERSION = 0x2B,
    APP_MODE_SIGNAL = 0x50,
    SEND_BLE_PAIRED_CONFIRMATION = 0x80,
    INDICATE_ALARM_STATUS = 0x85,
  };

  // Second byte of an APP_MODE_SIGNAL command.
  enum class AppModeSignalCodes : uint8_t {
    APP_MODE_SIGNAL_KEEP_ALIVE = 0x8D,
  };

  // Second byte of the leave-app-mode packet; the toy's protocol gives this code no name.
  static constexpr uint8_t LeaveAppModeCode = 0x8C;

  // Second byte of AUTHENTICATION_REQUEST.
  enum class AuthenticationRequestType : uint8_t {
    CHECK_IF_ALREADY_AUTHENTICATED = 0,
    REQUEST_AUTHENTICATION = 1,
  };

  // Target of a hexadecimal text command; only TOY transmits.
  enum class BLE_DESTINATION : uint8_t {
    TOY = 0,
    NORDIC = 1,
  };

  // Type byte of PLAY_SEQUENCE and SEQUENCE_HAS_ENDED (the app itself sends 0).
  enum class SequenceType : uint8_t {
    MOTOR = 1,
    HIGH_LEVEL = 2,
  };

  // A playlist number (16 bits on the wire); it has no named values.
  enum class PNum : uint16_t {};

  // Motor byte of MOTOR_RUN and MOTOR_GOTO_POSITION.
  enum class MotorType : uint8_t {
    MOTOR_HEAD = 0,
    MOTOR_BODY = 1,
  };

  // State byte of MOTOR_RUN.
  enum class MotorState : uint8_t {
    MOTOR_STATE_RUN = 0,
    MOTOR_STATE_BRAKE = 1,
    MOTOR_STATE_COAST = 2,
  };

  // Direction byte of both motor commands.
  enum class MotorDirection : uint8_t {
    DIRECTION_CW = 0,
    DIRECTION_CCW = 1,
    DIRECTION_FASTEST = 2,
  };

  // The toy inputs named for the input-recorded indication (the app does not decode it).
  enum class InputRecorded : uint8_t {
    MOUTH_TOUCHED = 0,
    MOUTH_RELEASED = 1,
    LIFTED = 2,
    NOT_LIFTED = 3,
    VERTICAL_BALL_TRIGGERED = 4,
    VERTICAL_BALL_NOT_TRIGGERED = 5,
    LIGHT_DETECTED = 6,
    NO_LIGHT_DETECTED = 7,
    HEAD_CAM_POSITION = 8,
    BODY_CAM_POSITION = 9,
  };

  // The keep-alive packet: APP_MODE_SIGNAL, APP_MODE_SIGNAL_KEEP_ALIVE.
  static constexpr std::array<uint8_t, 2> KeepAlive = {
      static_cast<uint8_t>(App2ToyOpcodes::APP_MODE_SIGNAL),
      static_cast<uint8_t>(AppModeSignalCodes::APP_MODE_SIGNAL_KEEP_ALIVE)};
};

// Each value's name, or its decimal number when it has none.
std::string ToString(BLECodes::App2ToyOpcodes value);
std::string ToString(BLECodes::toy2AppOpcodes value);
std::string ToString(BLECodes::AppModeSignalCodes value);
std::string ToString(BLECodes::AuthenticationRequestType value);
std::string ToString(BLECodes::BLE_DESTINATION value);
std::string ToString(BLECodes::SequenceType value);
std::string ToString(BLECodes::PNum value);
std::string ToString(BLECodes::MotorType value);
std::string ToString(BLECodes::MotorState value);
std::string ToString(BLECodes::MotorDirection value);
std::string ToString(BLECodes::InputRecorded value);
