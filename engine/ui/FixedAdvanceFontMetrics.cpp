/*
 * Measures text from its code point count alone.
 */
#include "engine/ui/FixedAdvanceFontMetrics.h"

namespace engine {

float FixedAdvanceFontMetrics::Width(std::string_view utf8, float size, bool, bool) const {
  int codePoints = 0;
  for (unsigned char c : utf8) {
    // UTF-8 continuation bytes (10xxxxxx) don't count: two-byte "é" adds one.
    if ((c & 0xC0) != 0x80) ++codePoints;
  }
  return static_cast<float>(codePoints) * advance_ * size;
}

}  // namespace engine
