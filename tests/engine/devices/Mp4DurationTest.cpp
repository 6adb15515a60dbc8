/*
 * Builds small MP4 byte sequences in memory and checks the length in seconds parsed from them,
 * then reads a real movie from the assets. The helpers nest: big-endian numbers form boxes, and
 * boxes are joined and wrapped in other boxes. Malformed input must give an empty optional.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/devices/Mp4Duration.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Appends the low n bytes of v, highest first: 3500 in 4 bytes becomes 00 00 0D AC.
void Be(Bytes& b, uint64_t v, int n) {
  for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
// The size field counts its own 8-byte header, so a 12-byte payload is written with size 20.
Bytes Box(const char* type, const Bytes& payload) {
  Bytes b;
  Be(b, payload.size() + 8, 4);
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}
// Version 1 widens the two timestamps and the duration to 8 bytes, while the timescale stays at 4.
// The 80 zero bytes fill the rest of the header.
Bytes Mvhd(int version, uint32_t timescale, uint64_t duration) {
  Bytes p = {static_cast<unsigned char>(version), 0, 0, 0};
  if (version == 1) {
    Be(p, 0, 8), Be(p, 0, 8), Be(p, timescale, 4), Be(p, duration, 8);
  } else {
    Be(p, 0, 4), Be(p, 0, 4), Be(p, timescale, 4), Be(p, duration, 4);
  }
  p.resize(p.size() + 80, 0);
  return Box("mvhd", p);
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(Mp4DurationTest, ReadsTheMovieHeaderOrRefuses) {
  Bytes ftyp = Box("ftyp", Bytes(12, 'x'));
  // The trak box comes first, so the parser has to step over it to reach mvhd. The result is 3500
  // / 1000 = 3.5 s.
  Bytes good0 = Cat({ftyp, Box("moov", Cat({Box("trak", {}), Mvhd(0, 1000, 3500)}))});
  Bytes good1 = Cat({Box("moov", Mvhd(1, 600, 1500))});
  Bytes noMoov = Cat({ftyp, Box("mdat", Bytes(20, 0))});
  Bytes zeroScale = Box("moov", Mvhd(0, 0, 10));
  Bytes cut = good0;
  // The last 80 bytes are header filler, so the duration itself survives this cut. The input must
  // be refused because its boxes claim more bytes than remain.
  cut.resize(cut.size() - 70);
  Bytes lying = Box("moov", Mvhd(0, 1000, 1000));
  // This is the low byte of the moov size, which turns from 116 into 240.
  lying[3] = 0xF0;  // a box size past the end of the file
  struct Case {
    const char* name;
    Bytes bytes;
    std::optional<double> seconds;
  };
  for (const Case& c : std::vector<Case>{{"version 0 after ftyp and trak", good0, 3.5},
                                         {"version 1", good1, 2.5},
                                         {"no moov", noMoov, std::nullopt},
                                         {"zero timescale", zeroScale, std::nullopt},
                                         {"cut short", cut, std::nullopt},
                                         {"box larger than the file", lying, std::nullopt},
                                         {"empty", {}, std::nullopt}}) {
    EXPECT_EQ(engine::Mp4Duration::Parse(c.bytes), c.seconds) << c.name;
  }
}

TEST(Mp4DurationTest, TheSplashMovieLastsThreeAndAHalfSeconds) {
  const char* dir = std::getenv("DODA_SOURCE_DIR");
  std::filesystem::path src = dir ? dir : std::filesystem::path(__FILE__).parent_path() / "../../..";
  auto seconds = engine::Mp4Duration::Read(src / "assets/Videos/KorvaneSplash.mp4");
  // Stops the test on an empty result, which the next line would otherwise dereference.
  ASSERT_TRUE(seconds);
  EXPECT_NEAR(*seconds, 3.5, 0.05);
  EXPECT_FALSE(engine::Mp4Duration::Read("/nonexistent.mp4"));
}

}  // namespace
