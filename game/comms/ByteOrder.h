#pragma once
#include <array>
#include <cstdint>
#include <span>

// Little-endian integers as the toy writes them.
class ByteOrder {
 public:
  // The four bytes of value, least significant first (two's complement for negative values).
  static std::array<uint8_t, 4> INT2LE(int32_t value);
  // The two bytes of value, least significant first.
  static std::array<uint8_t, 2> UINT16LE(uint16_t value);
  // Unsigned little-endian value of numBytes bytes from startOffset; 0 when numBytes < 1.
  // Positions outside data count as 0 (a short notification never reads past its end), and at
  // most four bytes contribute, since the result has 32 bits.
  static uint32_t readLEValue(std::span<const uint8_t> data, int startOffset, int numBytes);
};
