#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Bytes as hexadecimal text: the parser behind text commands and the dump of log lines.
class HexText {
 public:
  // Parses hexadecimal text into bytes: case-insensitive, one leading "0x" ignored, every
  // non-hex character skipped, an odd digit count puts the last digit in the last byte's high
  // nibble. Never fails; text without digits gives no bytes.
  static std::vector<uint8_t> Parse(std::string_view text);
  // The log form of a packet: label, then each byte as two upper-case hex digits and a space.
  static std::string Dump(std::string_view label, std::span<const uint8_t> bytes);
};
