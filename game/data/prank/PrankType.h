#pragma once
#include <cstdint>
#include <string>

#include "engine/serialization/EnumTraits.h"

// The kind of a prank record.
enum class PrankType : int32_t {
  Premade = 0,
  Custom = 1,
  Past = 2,
};

// The kind's name, or its decimal number when it has none.
inline std::string ToString(PrankType value) {
  switch (value) {
    case PrankType::Premade: return "Premade";
    case PrankType::Custom: return "Custom";
    case PrankType::Past: return "Past";
  }
  return std::to_string(static_cast<int32_t>(value));
}

DODA_ENUM(PrankType);
