#include "engine/core/RandomSource.h"

#include <algorithm>

namespace engine {

RandomSource::RandomSource() : RandomSource(1) {}

RandomSource::RandomSource(uint32_t seed) : engine_(seed) {}

void RandomSource::InitState(uint32_t seed) { engine_.seed(seed); }

uint32_t RandomSource::NextUInt32() { return static_cast<uint32_t>(engine_()); }

uint32_t RandomSource::Below(uint32_t span) {
  // Rejects the lowest (2^32 mod span) outputs so that every residue is equally likely.
  const uint32_t threshold = (0u - span) % span;
  for (;;) {
    uint32_t r = NextUInt32();
    if (r >= threshold) return r % span;
  }
}

int RandomSource::RangeInt(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + Below(span));
}

int RandomSource::RangeIntInclusive(int minInclusive, int maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  const int64_t span = static_cast<int64_t>(maxInclusive) - minInclusive + 1;
  // The whole int range: every output is already in range.
  if (span > static_cast<int64_t>(UINT32_MAX)) return static_cast<int>(static_cast<int64_t>(NextUInt32()) + INT32_MIN);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + Below(static_cast<uint32_t>(span)));
}

float RandomSource::Value() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 lets 1.0 come out too.
  return static_cast<float>(NextUInt32() >> 8) / 16777215.0f;
}

float RandomSource::RangeFloat(float minInclusive, float maxInclusive) {
  float v = minInclusive + (maxInclusive - minInclusive) * Value();
  // Rounding may step one ulp past a bound.
  return std::clamp(v, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

}  // namespace engine
