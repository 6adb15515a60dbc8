/*
 * Converts between integers and little-endian bytes by shifting, so the result does not depend on
 * the host's own byte order.
 */
#include "game/comms/ByteOrder.h"

std::array<uint8_t, 4> ByteOrder::INT2LE(int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

std::array<uint8_t, 2> ByteOrder::UINT16LE(uint16_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

uint32_t ByteOrder::readLEValue(std::span<const uint8_t> data, int startOffset, int numBytes) {
  uint32_t result = 0;
  for (int i = 0; i < numBytes && i < 4; ++i) {
    // The 64-bit sum keeps a startOffset near the int limit from overflowing. Skipped positions
    // still use up their shift: offset -1 with two bytes puts data[0] in bits 8 to 15.
    const int64_t index = static_cast<int64_t>(startOffset) + i;
    if (index < 0 || index >= static_cast<int64_t>(data.size())) continue;
    result |= static_cast<uint32_t>(data[static_cast<std::size_t>(index)]) << (8 * i);
  }
  return result;
}
