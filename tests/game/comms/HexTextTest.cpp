/*
 * Checks the two directions of HexText: Parse picks hex digits out of loosely formatted text and
 * pairs them into bytes, and Dump writes bytes as text behind a prefix. Other tests lean on Dump
 * to compare byte lists.
 */
#include "game/comms/HexText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(HexTextTest, Parse) {
  struct Case {
    const char* text;
    Bytes bytes;
  };
  // Digits pair up from the left after separators are dropped. A lone last digit becomes the high
  // half of its byte, so "abc" gives AB C0.
  const Case cases[] = {
      {"0x04-01", {0x04, 0x01}},
      {"0X04-01", {0x04, 0x01}},
      {"0401", {0x04, 0x01}},
      {"abc", {0xAB, 0xC0}},
      {"50 8d", {0x50, 0x8D}},
      {"de:ad:BE:ef", {0xDE, 0xAD, 0xBE, 0xEF}},
      {"04-01A1B2C3D4E5F6", {0x04, 0x01, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}},
      // Only a leading 0x is dropped; a later x is just skipped.
      {"0x0x12", {0x01, 0x20}},
      {"x0401", {0x04, 0x01}},
      // Letters beyond F are skipped, not read as digits.
      {"G1H2", {0x12}},
      {"7", {0x70}},
      {"", {}},
      {"0x", {}},
      {"why? -- ", {}},
      {"zz-- ::", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(HexText::Parse(c.text), c.bytes) << '"' << c.text << '"';
}

TEST(HexTextTest, DumpWritesUpperCasePairsEachFollowedByASpace) {
  const Bytes keepAlive = {0x50, 0x8D};
  EXPECT_EQ(HexText::Dump("Tx: ", keepAlive), "Tx: 50 8D ");
  const Bytes mixed = {0x00, 0x0A, 0xFF};
  EXPECT_EQ(HexText::Dump("Would Send: ", mixed), "Would Send: 00 0A FF ");
  // Without data only the prefix remains.
  EXPECT_EQ(HexText::Dump("Rx: ", {}), "Rx: ");
}

}  // namespace
