// The hex-text parser behind the text commands (the debug screen's raw field, `toy send`): any
// text parses, into as many bytes as it has hex digits (halved, rounded up), and a dump of the
// bytes parses back to the same bytes.
#include <cctype>
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "game/comms/HexText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto bytes = HexText::Parse(text);

  std::string_view digitsText = text;
  if (digitsText.size() >= 2 && digitsText[0] == '0' && (digitsText[1] == 'x' || digitsText[1] == 'X')) {
    digitsText.remove_prefix(2);
  }
  std::size_t digits = 0;
  for (const char c : digitsText) digits += std::isxdigit(static_cast<unsigned char>(c)) ? 1 : 0;
  if (bytes.size() != (digits + 1) / 2) fuzz::Fail("the byte count does not follow the digit count");

  const std::string dump = HexText::Dump("Tx: ", bytes);
  if (dump.size() != 4 + 3 * bytes.size()) fuzz::Fail("the dump's length is not three characters a byte");
  // The label holds no hex digit, so the dump parses back to the bytes.
  if (HexText::Parse(std::string_view(dump).substr(4)) != bytes) fuzz::Fail("the dump does not parse back");
  return 0;
}
