#pragma once
#include <cstdint>
#include <span>
#include <vector>

// One framed command for the sequence queue: size byte, payload, rolling sequence byte.
// Every construction (including a copy) advances the shared counter; moving a packet does not,
// so queues should take packets by move.
class BLE_Packet {
 public:
  // Rolling sequence counter shared by all packets; wraps from 255 to 0.
  static inline uint8_t seq_num = 0;

  // Payload length + 1, modulo 256 (the size byte itself is not counted).
  uint8_t size = 0;
  // The command's opcode, kept for the sender; the framing does not write it.
  uint8_t cmd = 0;
  // The finished frame.
  std::vector<uint8_t> packet;

  // An empty packet; still advances the counter.
  BLE_Packet();
  // Frames data (which already starts with its opcode) as size, data, sequence byte.
  BLE_Packet(uint8_t cmd, std::span<const uint8_t> data);
  // A new packet with the same bytes as target (including target's sequence byte).
  BLE_Packet(const BLE_Packet& target);
  BLE_Packet(BLE_Packet&&) noexcept = default;
  BLE_Packet& operator=(BLE_Packet&&) noexcept = default;
  // Assigning would be a copy that makes no packet; construct a copy instead.
  BLE_Packet& operator=(const BLE_Packet&) = delete;

  // The current value of the shared counter.
  static uint8_t GetSeqNum();
  // Puts the shared counter back to its start value (tests and a fresh link).
  static void ResetSeqNum();
  // The frame as a new byte array.
  std::vector<uint8_t> AssemblePacketBytes() const;
};
