#pragma once
#include <cstdint>
#include <string>

#include "engine/serialization/EnumTraits.h"

// The triggers that can fire a prank; also the index of a prank's trigger flags.
enum class PrankWhen : int32_t {
  LightChange = 0,
  Noise = 1,
  Movement = 2,
};

// The trigger's name, or its decimal number when it has none.
inline std::string ToString(PrankWhen value) {
  switch (value) {
    case PrankWhen::LightChange: return "LightChange";
    case PrankWhen::Noise: return "Noise";
    case PrankWhen::Movement: return "Movement";
  }
  return std::to_string(static_cast<int32_t>(value));
}

DODA_ENUM(PrankWhen);
