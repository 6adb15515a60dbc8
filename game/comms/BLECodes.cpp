/*
 * Turns the values of the BLECodes enums into text, one ToString overload for each enum, picked by
 * the argument's type. A listed value gives its enumerator's name as spelled in the code; any
 * other value falls out of the switch and gives its number in decimal. No input fails, so a code
 * that came in as a raw byte and was cast to the enum can be printed too. PNum has no names here
 * and gives its number every time.
 */
#include "game/comms/BLECodes.h"

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new opcode missing here. Until it is added, the opcode prints as a number. The strings are typed
// by hand: renaming an enumerator does not change its text.
std::string ToString(BLECodes::App2ToyOpcodes value) {
  switch (value) {
    case BLECodes::App2ToyOpcodes::AUTHENTICATION_REQUEST: return "AUTHENTICATION_REQUEST";
    case BLECodes::App2ToyOpcodes::PLAY_AUDIO_SEQUENCE: return "PLAY_AUDIO_SEQUENCE";
    case BLECodes::App2ToyOpcodes::ENQUEUE_SEQUENCE_COMMAND: return "ENQUEUE_SEQUENCE_COMMAND";
    case BLECodes::App2ToyOpcodes::STOP_SEQUENCE_QUEUE_PLAYBACK: return "STOP_SEQUENCE_QUEUE_PLAYBACK";
    case BLECodes::App2ToyOpcodes::CHECK_SEQUENCE_QUEUE_FREESPACE: return "CHECK_SEQUENCE_QUEUE_FREESPACE";
    case BLECodes::App2ToyOpcodes::MOTOR_RUN: return "MOTOR_RUN";
    case BLECodes::App2ToyOpcodes::PLAY_SEQUENCE: return "PLAY_SEQUENCE";
    case BLECodes::App2ToyOpcodes::STOP_SEQUENCE: return "STOP_SEQUENCE";
    case BLECodes::App2ToyOpcodes::MOTOR_GOTO_POSITION: return "MOTOR_GOTO_POSITION";
    case BLECodes::App2ToyOpcodes::REQUEST_CURRENT_MODE: return "REQUEST_CURRENT_MODE";
    case BLECodes::App2ToyOpcodes::SET_NEXT_MODE: return "SET_NEXT_MODE";
    case BLECodes::App2ToyOpcodes::REQUEST_BATTERY_LEVEL: return "REQUEST_BATTERY_LEVEL";
    case BLECodes::App2ToyOpcodes::REQUEST_FIRMWARE_VERSION: return "REQUEST_FIRMWARE_VERSION";
    case BLECodes::App2ToyOpcodes::APP_MODE_SIGNAL: return "APP_MODE_SIGNAL";
    case BLECodes::App2ToyOpcodes::REQUEST_BLE_PAIRED_CONFIRMATION: return "REQUEST_BLE_PAIRED_CONFIRMATION";
    case BLECodes::App2ToyOpcodes::START_PRANK: return "START_PRANK";
    case BLECodes::App2ToyOpcodes::ENTER_TAKEOVER_MODE: return "ENTER_TAKEOVER_MODE";
    case BLECodes::App2ToyOpcodes::START_CONVERSATION: return "START_CONVERSATION";
    case BLECodes::App2ToyOpcodes::SET_ALARM_TIME: return "SET_ALARM_TIME";
    case BLECodes::App2ToyOpcodes::QUERY_ALARM_TIME: return "QUERY_ALARM_TIME";
    case BLECodes::App2ToyOpcodes::START_CUSTOM_PRANK: return "START_CUSTOM_PRANK";
    case BLECodes::App2ToyOpcodes::START_CUSTOM_PRANK_TIMES: return "START_CUSTOM_PRANK_TIMES";
  }
  // Reached only for a value with no case above. The cast picks to_string's unsigned overload, so
  // a value of 200 without a name gives "200".
  return std::to_string(static_cast<unsigned>(value));
}

// APP_MODE_SIGNAL is also a name in App2ToyOpcodes, and both overloads return the same text for
// it. Output that must tell the two enums apart has to add which one it came from.
std::string ToString(BLECodes::toy2AppOpcodes value) {
  switch (value) {
    case BLECodes::toy2AppOpcodes::AUTHENTICATION_STATUS: return "AUTHENTICATION_STATUS";
    case BLECodes::toy2AppOpcodes::PLAYLIST_ENDED: return "PLAYLIST_ENDED";
    case BLECodes::toy2AppOpcodes::INDICATE_SEQUENCE_QUEUE_FREESPACE: return "INDICATE_SEQUENCE_QUEUE_FREESPACE";
    case BLECodes::toy2AppOpcodes::SEQUENCE_HAS_ENDED: return "SEQUENCE_HAS_ENDED";
    case BLECodes::toy2AppOpcodes::INDICATE_CURRENT_MODE: return "INDICATE_CURRENT_MODE";
    case BLECodes::toy2AppOpcodes::INDICATE_TOY_INPUT_RECORDED: return "INDICATE_TOY_INPUT_RECORDED";
    case BLECodes::toy2AppOpcodes::INDICATE_BATTERY_LEVEL: return "INDICATE_BATTERY_LEVEL";
    case BLECodes::toy2AppOpcodes::INDICATE_FIRMWARE_VERSION: return "INDICATE_FIRMWARE_VERSION";
    case BLECodes::toy2AppOpcodes::APP_MODE_SIGNAL: return "APP_MODE_SIGNAL";
    case BLECodes::toy2AppOpcodes::SEND_BLE_PAIRED_CONFIRMATION: return "SEND_BLE_PAIRED_CONFIRMATION";
    case BLECodes::toy2AppOpcodes::INDICATE_ALARM_STATUS: return "INDICATE_ALARM_STATUS";
  }
  return std::to_string(static_cast<unsigned>(value));
}

// With a single named value, anything but the keep-alive signal comes out as a number.
std::string ToString(BLECodes::AppModeSignalCodes value) {
  switch (value) {
    case BLECodes::AppModeSignalCodes::APP_MODE_SIGNAL_KEEP_ALIVE: return "APP_MODE_SIGNAL_KEEP_ALIVE";
  }
  return std::to_string(static_cast<unsigned>(value));
}

// Names the kind of request only; the opcode AUTHENTICATION_REQUEST belongs to App2ToyOpcodes and
// has its own overload.
std::string ToString(BLECodes::AuthenticationRequestType value) {
  switch (value) {
    case BLECodes::AuthenticationRequestType::CHECK_IF_ALREADY_AUTHENTICATED: return "CHECK_IF_ALREADY_AUTHENTICATED";
    case BLECodes::AuthenticationRequestType::REQUEST_AUTHENTICATION: return "REQUEST_AUTHENTICATION";
  }
  return std::to_string(static_cast<unsigned>(value));
}

// The texts are the bare enumerator names, without the enum's name, so a caller that prints "TOY"
// has to supply the context.
std::string ToString(BLECodes::BLE_DESTINATION value) {
  switch (value) {
    case BLECodes::BLE_DESTINATION::TOY: return "TOY";
    case BLECodes::BLE_DESTINATION::NORDIC: return "NORDIC";
  }
  return std::to_string(static_cast<unsigned>(value));
}

// Same fallback as the opcodes: a type other than these two is shown by number, not refused.
std::string ToString(BLECodes::SequenceType value) {
  switch (value) {
    case BLECodes::SequenceType::MOTOR: return "MOTOR";
    case BLECodes::SequenceType::HIGH_LEVEL: return "HIGH_LEVEL";
  }
  return std::to_string(static_cast<unsigned>(value));
}

// There is no switch, so two values differ in the text only by their number, and a new enumerator
// needs no change here.
std::string ToString(BLECodes::PNum value) {
  return std::to_string(static_cast<unsigned>(value));
}

// The names keep their MOTOR_ prefix, so the text is "MOTOR_HEAD" and not "HEAD"; code that
// compares or searches the text must use the full form.
std::string ToString(BLECodes::MotorType value) {
  switch (value) {
    case BLECodes::MotorType::MOTOR_HEAD: return "MOTOR_HEAD";
    case BLECodes::MotorType::MOTOR_BODY: return "MOTOR_BODY";
  }
  return std::to_string(static_cast<unsigned>(value));
}

// Brake and coast stay separate texts; they are not merged into one stopped state.
std::string ToString(BLECodes::MotorState value) {
  switch (value) {
    case BLECodes::MotorState::MOTOR_STATE_RUN: return "MOTOR_STATE_RUN";
    case BLECodes::MotorState::MOTOR_STATE_BRAKE: return "MOTOR_STATE_BRAKE";
    case BLECodes::MotorState::MOTOR_STATE_COAST: return "MOTOR_STATE_COAST";
  }
  return std::to_string(static_cast<unsigned>(value));
}

// DIRECTION_FASTEST is printed as itself and is not resolved to CW or CCW, so the text shows the
// direction value given, not a turn worked out from it.
std::string ToString(BLECodes::MotorDirection value) {
  switch (value) {
    case BLECodes::MotorDirection::DIRECTION_CW: return "DIRECTION_CW";
    case BLECodes::MotorDirection::DIRECTION_CCW: return "DIRECTION_CCW";
    case BLECodes::MotorDirection::DIRECTION_FASTEST: return "DIRECTION_FASTEST";
  }
  return std::to_string(static_cast<unsigned>(value));
}

// Opposite states are values of their own, such as LIFTED and NOT_LIFTED, so the text needs no
// extra flag. For the two cam positions only the name is returned: the function receives just the
// code, and a caller that has a position to show must add it.
std::string ToString(BLECodes::InputRecorded value) {
  switch (value) {
    case BLECodes::InputRecorded::MOUTH_TOUCHED: return "MOUTH_TOUCHED";
    case BLECodes::InputRecorded::MOUTH_RELEASED: return "MOUTH_RELEASED";
    case BLECodes::InputRecorded::LIFTED: return "LIFTED";
    case BLECodes::InputRecorded::NOT_LIFTED: return "NOT_LIFTED";
    case BLECodes::InputRecorded::VERTICAL_BALL_TRIGGERED: return "VERTICAL_BALL_TRIGGERED";
    case BLECodes::InputRecorded::VERTICAL_BALL_NOT_TRIGGERED: return "VERTICAL_BALL_NOT_TRIGGERED";
    case BLECodes::InputRecorded::LIGHT_DETECTED: return "LIGHT_DETECTED";
    case BLECodes::InputRecorded::NO_LIGHT_DETECTED: return "NO_LIGHT_DETECTED";
    case BLECodes::InputRecorded::HEAD_CAM_POSITION: return "HEAD_CAM_POSITION";
    case BLECodes::InputRecorded::BODY_CAM_POSITION: return "BODY_CAM_POSITION";
  }
  // An input code without a name still leaves a trace as its number, so it can be told from the
  // named ones.
  return std::to_string(static_cast<unsigned>(value));
}
