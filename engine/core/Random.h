#pragma once
#include <cstdint>

#include "engine/core/RandomSource.h"

namespace engine {

// The app's global random source. The host seeds it (InitState) at start-up; other users that
// need a sequence of their own (the virtual toy) keep a RandomSource instead.
class Random {
 public:
  // Restarts the global sequence from seed.
  static void InitState(uint32_t seed);
  // An integer in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
  static int RangeInt(int minInclusive, int maxExclusive);
  // An integer in [minInclusive, maxInclusive]; minInclusive when maxInclusive <= minInclusive.
  static int RangeIntInclusive(int minInclusive, int maxInclusive);
  // A float in [minInclusive, maxInclusive].
  static float RangeFloat(float minInclusive, float maxInclusive);
  // A float in [0, 1], both ends included.
  static float Value();
  // The global source itself.
  static RandomSource& global();
};

}  // namespace engine
