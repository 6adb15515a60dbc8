/*
 * Forwards each static call to one shared RandomSource, so a draw here advances the sequence that
 * all callers see.
 */
#include "engine/core/Random.h"

namespace engine {

// Built on first use and seeded with 1, so draws made before InitState follow that seed.
RandomSource& Random::global() {
  static RandomSource source;
  return source;
}

void Random::InitState(uint32_t seed) { global().InitState(seed); }
int Random::RangeInt(int minInclusive, int maxExclusive) { return global().RangeInt(minInclusive, maxExclusive); }
int Random::RangeIntInclusive(int minInclusive, int maxInclusive) {
  return global().RangeIntInclusive(minInclusive, maxInclusive);
}
float Random::RangeFloat(float minInclusive, float maxInclusive) {
  return global().RangeFloat(minInclusive, maxInclusive);
}
float Random::Value() { return global().Value(); }

}  // namespace engine
