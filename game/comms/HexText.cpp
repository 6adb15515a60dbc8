/*
 * Converts between hexadecimal text and bytes; Parse skips the spaces that Dump writes, so the
 * byte part of a dump parses back to the same bytes.
 */
#include "game/comms/HexText.h"

namespace {

int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::vector<uint8_t> HexText::Parse(std::string_view text) {
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  std::size_t digits = 0;
  for (const char c : text) digits += Nibble(c) >= 0 ? 1 : 0;

  // Digits are counted first because the nibbles are ORed into a buffer that must already be sized
  // and zeroed: "ABC" has three digits and gives the two bytes AB C0.
  std::vector<uint8_t> bytes((digits + 1) / 2, 0);
  std::size_t n = 0;
  for (const char c : text) {
    const int nibble = Nibble(c);
    if (nibble < 0) continue;
    // Even positions fill the high half, so an odd count leaves the last low half at 0.
    bytes[n / 2] |= static_cast<uint8_t>(n % 2 == 0 ? nibble << 4 : nibble);
    ++n;
  }
  return bytes;
}

std::string HexText::Dump(std::string_view label, std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Each byte takes three characters, including a space after the last one.
  out.reserve(label.size() + bytes.size() * 3);
  out.append(label);
  for (const uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
    out.push_back(' ');
  }
  return out;
}
