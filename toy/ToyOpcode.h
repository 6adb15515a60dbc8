#pragma once
#include <cstdint>

// The first byte of every packet the toy's firmware understands or sends, as the firmware
// names them. One value serves both directions where the firmware answers a command with the
// same opcode (04 asks and answers, 17 plays and reports the end, 10 plays and ends a playlist).
// Written from the firmware's description, not from the app's BLECodes; a test holds the two
// against each other.
enum class ToyOpcode : uint8_t {
  Authenticate = 0x04,   // command: check or request; report: the answer
  Playlist = 0x10,       // command: play a playlist; report: it ended
  Enqueue = 0x11,        // command
  StopQueue = 0x12,      // command
  QueueFree = 0x13,      // command: ask; report: free slots
  MotorRun = 0x14,       // command
  Clip = 0x17,           // command: play a clip; report: it ended
  StopClip = 0x18,       // command
  MotorGoto = 0x19,      // command
  Mode = 0x1A,           // command: ask; report: the mode
  Input = 0x21,          // report: a sensor event
  Battery = 0x22,        // command: ask; report: the level
  Firmware = 0x2B,       // command: ask; report: the version
  HeadReset = 0x45,      // command (second byte kHeadResetCode)
  AppMode = 0x50,        // command: keep-alive or leave
  Paired = 0x80,         // command: ask; report: confirmed
  Prank = 0x81,          // command
  SetAlarm = 0x84,       // command
  Alarm = 0x85,          // command: ask; report: the alarm's state
  CustomPrank = 0x86,    // command
  CustomPrankTimes = 0x87,  // command
};

// The second byte of a head reset (45 67).
inline constexpr uint8_t kHeadResetCode = 0x67;

// The byte on the wire.
constexpr uint8_t Byte(ToyOpcode opcode) { return static_cast<uint8_t>(opcode); }
