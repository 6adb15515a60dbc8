/*
 * Pins two conversions with tables: INT2LE spreads a signed 32-bit value over four bytes, lowest
 * first, and readLEValue collects such bytes from a buffer into an unsigned value. Odd offsets and
 * counts produce a value rather than an error.
 */
#include "game/comms/ByteOrder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

TEST(ByteOrderTest, INT2LEWritesLeastSignificantFirst) {
  struct Case {
    int32_t value;
    std::array<uint8_t, 4> bytes;
  };
  const Case cases[] = {
      {0, {0x00, 0x00, 0x00, 0x00}},
      {10800, {0x30, 0x2A, 0x00, 0x00}},
      {0x12345678, {0x78, 0x56, 0x34, 0x12}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
      {-5, {0xFB, 0xFF, 0xFF, 0xFF}},
      {INT32_MIN, {0x00, 0x00, 0x00, 0x80}},
  };
  for (const auto& c : cases) EXPECT_EQ(ByteOrder::INT2LE(c.value), c.bytes) << c.value;
}

TEST(ByteOrderTest, ReadLEValue) {
  // 10800 is 0x2A30, stored from offset 2 as 30 2A 00 00. With offset -1 and two bytes, the
  // missing position supplies a low byte of 0 and 0x85 becomes the high byte, giving 0x8500.
  const std::vector<uint8_t> data = {0x85, 0x01, 0x30, 0x2A, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  struct Case {
    int offset;
    int numBytes;
    uint32_t expected;
  };
  const Case cases[] = {
      {2, 4, 10800},
      {2, 2, 0x2A30},
      {6, 4, 0xFFFFFFFFu},
      {0, 1, 0x85},
      {0, 0, 0},
      {0, -3, 0},
      // Positions past the end (or before the start) count as 0.
      {8, 4, 0xFFFF},
      {10, 4, 0},
      {-1, 2, 0x8500},
      {1000000, 2, 0},
      // Only four bytes fit the 32-bit result.
      {2, 8, 10800},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ByteOrder::readLEValue(data, c.offset, c.numBytes), c.expected)
        << "offset " << c.offset << " numBytes " << c.numBytes;
  }
  EXPECT_EQ(ByteOrder::readLEValue({}, 0, 4), 0u);
}

}  // namespace
