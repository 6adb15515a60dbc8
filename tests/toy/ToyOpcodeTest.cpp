#include "toy/ToyOpcode.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include "game/comms/BLECodes.h"
#include "game/comms/ToyCommands.h"

namespace {

using App = BLECodes::App2ToyOpcodes;
using Report = BLECodes::toy2AppOpcodes;

// Every opcode the app names, and the toy's opcode it stands for (none: the toy does not know
// it and ignores it as an unknown command). The app's side is written from its protocol, the
// toy's from its firmware: an opcode that drifts on either side fails here.
struct Pair {
  uint8_t app;
  std::optional<ToyOpcode> toy;
};
constexpr Pair kCommands[] = {
    {static_cast<uint8_t>(App::AUTHENTICATION_REQUEST), ToyOpcode::Authenticate},
    {static_cast<uint8_t>(App::PLAY_AUDIO_SEQUENCE), ToyOpcode::Playlist},
    {static_cast<uint8_t>(App::ENQUEUE_SEQUENCE_COMMAND), ToyOpcode::Enqueue},
    {static_cast<uint8_t>(App::STOP_SEQUENCE_QUEUE_PLAYBACK), ToyOpcode::StopQueue},
    {static_cast<uint8_t>(App::CHECK_SEQUENCE_QUEUE_FREESPACE), ToyOpcode::QueueFree},
    {static_cast<uint8_t>(App::MOTOR_RUN), ToyOpcode::MotorRun},
    {static_cast<uint8_t>(App::PLAY_SEQUENCE), ToyOpcode::Clip},
    {static_cast<uint8_t>(App::STOP_SEQUENCE), ToyOpcode::StopClip},
    {static_cast<uint8_t>(App::MOTOR_GOTO_POSITION), ToyOpcode::MotorGoto},
    {static_cast<uint8_t>(App::REQUEST_CURRENT_MODE), ToyOpcode::Mode},
    {static_cast<uint8_t>(App::SET_NEXT_MODE), std::nullopt},
    {static_cast<uint8_t>(App::REQUEST_BATTERY_LEVEL), ToyOpcode::Battery},
    {static_cast<uint8_t>(App::REQUEST_FIRMWARE_VERSION), ToyOpcode::Firmware},
    {static_cast<uint8_t>(App::APP_MODE_SIGNAL), ToyOpcode::AppMode},
    {static_cast<uint8_t>(App::REQUEST_BLE_PAIRED_CONFIRMATION), ToyOpcode::Paired},
    {static_cast<uint8_t>(App::START_PRANK), ToyOpcode::Prank},
    {static_cast<uint8_t>(App::ENTER_TAKEOVER_MODE), std::nullopt},
    {static_cast<uint8_t>(App::START_CONVERSATION), std::nullopt},
    {static_cast<uint8_t>(App::SET_ALARM_TIME), ToyOpcode::SetAlarm},
    {static_cast<uint8_t>(App::QUERY_ALARM_TIME), ToyOpcode::Alarm},
    {static_cast<uint8_t>(App::START_CUSTOM_PRANK), ToyOpcode::CustomPrank},
    {static_cast<uint8_t>(App::START_CUSTOM_PRANK_TIMES), ToyOpcode::CustomPrankTimes},
};
constexpr Pair kReports[] = {
    {static_cast<uint8_t>(Report::AUTHENTICATION_STATUS), ToyOpcode::Authenticate},
    {static_cast<uint8_t>(Report::PLAYLIST_ENDED), ToyOpcode::Playlist},
    {static_cast<uint8_t>(Report::INDICATE_SEQUENCE_QUEUE_FREESPACE), ToyOpcode::QueueFree},
    {static_cast<uint8_t>(Report::SEQUENCE_HAS_ENDED), ToyOpcode::Clip},
    {static_cast<uint8_t>(Report::INDICATE_CURRENT_MODE), ToyOpcode::Mode},
    {static_cast<uint8_t>(Report::INDICATE_TOY_INPUT_RECORDED), ToyOpcode::Input},
    {static_cast<uint8_t>(Report::INDICATE_BATTERY_LEVEL), ToyOpcode::Battery},
    {static_cast<uint8_t>(Report::INDICATE_FIRMWARE_VERSION), ToyOpcode::Firmware},
    {static_cast<uint8_t>(Report::APP_MODE_SIGNAL), ToyOpcode::AppMode},
    {static_cast<uint8_t>(Report::SEND_BLE_PAIRED_CONFIRMATION), ToyOpcode::Paired},
    {static_cast<uint8_t>(Report::INDICATE_ALARM_STATUS), ToyOpcode::Alarm},
};

constexpr bool SameBytes(std::span<const Pair> pairs) {
  for (const Pair& p : pairs) {
    if (p.toy && Byte(*p.toy) != p.app) return false;
  }
  return true;
}
static_assert(SameBytes(kCommands), "an app command's byte differs from the toy's opcode");
static_assert(SameBytes(kReports), "a toy report's byte differs from the app's opcode");

// The tables above hold every opcode the app names: a new one must be paired with the toy's.
TEST(ToyOpcode, EveryOpcodeTheAppNamesIsPairedWithTheToys) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    const bool command = ToString(static_cast<App>(byte)) != std::to_string(b);
    const bool report = ToString(static_cast<Report>(byte)) != std::to_string(b);
    const auto listed = [&](std::span<const Pair> pairs) {
      for (const Pair& p : pairs) {
        if (p.app == byte) return true;
      }
      return false;
    };
    EXPECT_EQ(command, listed(kCommands)) << "command " << b;
    EXPECT_EQ(report, listed(kReports)) << "report " << b;
  }
}

// The one command the app sends without a named opcode is the head reset.
TEST(ToyOpcode, TheAppsHeadResetIsTheToys) {
  EXPECT_EQ(ToyCommands::ResetHead(), (std::vector<uint8_t>{Byte(ToyOpcode::HeadReset), kHeadResetCode}));
}

}  // namespace
