/*
 * Walks the nested size-and-type boxes of a movie file held in memory, first to "moov", then to
 * "mvhd" inside it, and divides the duration found there by its timescale. Read loads the whole
 * file and leaves all checking to Parse, where each failed step ends in nullopt.
 */
#include "engine/devices/Mp4Duration.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

namespace {

// Big-endian: the bytes 00 00 03 E8 read as 1000. No bounds check here, so callers compare lengths
// first.
uint64_t Be(std::span<const unsigned char> b, std::size_t at, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | b[at + i];
  return v;
}

// Finds the box of this type among the boxes in [begin, end); sets its payload range.
bool FindBox(std::span<const unsigned char> b, std::size_t begin, std::size_t end, const char* type,
             std::size_t& payload, std::size_t& payloadEnd) {
  std::size_t at = begin;
  while (at + 8 <= end) {
    uint64_t size = Be(b, at, 4);
    std::size_t header = 8;
    // Size 1 means the real 64-bit size follows the type; size 0 means the box runs to the end of
    // the range.
    if (size == 1) {
      if (at + 16 > end) return false;
      size = Be(b, at + 8, 8);
      header = 16;
    } else if (size == 0) {
      size = end - at;
    }
    // A 64-bit size of 0 would otherwise keep the loop on one box forever.
    if (size < header || size > end - at) return false;
    if (b[at + 4] == type[0] && b[at + 5] == type[1] && b[at + 6] == type[2] && b[at + 7] == type[3]) {
      payload = at + header;
      payloadEnd = at + size;
      return true;
    }
    at += size;
  }
  return false;
}

}  // namespace

std::optional<double> Mp4Duration::Parse(std::span<const unsigned char> b) {
  std::size_t moov = 0, moovEnd = 0, mvhd = 0, mvhdEnd = 0;
  if (!FindBox(b, 0, b.size(), "moov", moov, moovEnd)) return std::nullopt;
  if (!FindBox(b, moov, moovEnd, "mvhd", mvhd, mvhdEnd)) return std::nullopt;
  if (mvhdEnd - mvhd < 4) return std::nullopt;
  int version = b[mvhd];
  uint64_t timescale = 0, duration = 0;
  if (version == 1) {
    // Version 1 has two 8-byte times after the 4 version and flag bytes, version 0 two 4-byte
    // ones, hence offsets 20 and 12.
    if (mvhdEnd - mvhd < 32) return std::nullopt;
    timescale = Be(b, mvhd + 20, 4);
    duration = Be(b, mvhd + 24, 8);
  } else {
    if (mvhdEnd - mvhd < 20) return std::nullopt;
    timescale = Be(b, mvhd + 12, 4);
    duration = Be(b, mvhd + 16, 4);
  }
  if (timescale == 0) return std::nullopt;
  // A duration of 2500 at timescale 1000 gives 2.5 seconds.
  return static_cast<double>(duration) / static_cast<double>(timescale);
}

std::optional<double> Mp4Duration::Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Parse(bytes);
}

}  // namespace engine
