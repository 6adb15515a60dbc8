#pragma once
#include <cstdint>
#include <random>

namespace engine {

// A seedable source of random numbers. For a given seed it yields the same sequence on every
// platform and standard library: the generator is std::mt19937 (fully specified by the
// standard) and the range reductions are our own, never std::*_distribution.
class RandomSource {
 public:
  // Seeded with 1, the headless host's default seed.
  RandomSource();
  // Seeded with seed.
  explicit RandomSource(uint32_t seed);

  // Restarts the sequence from seed.
  void InitState(uint32_t seed);

  // An integer in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
  int RangeInt(int minInclusive, int maxExclusive);
  // An integer in [minInclusive, maxInclusive]; minInclusive when maxInclusive <= minInclusive.
  int RangeIntInclusive(int minInclusive, int maxInclusive);
  // A float in [minInclusive, maxInclusive] (either bound may be the larger).
  float RangeFloat(float minInclusive, float maxInclusive);
  // A float in [0, 1], both ends included.
  float Value();
  // The next raw 32-bit output of the generator.
  uint32_t NextUInt32();

 private:
  // An unbiased integer in [0, span); span must be at least 1.
  uint32_t Below(uint32_t span);

  std::mt19937 engine_;
};

}  // namespace engine
