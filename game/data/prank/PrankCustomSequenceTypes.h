#pragma once
#include <cstdint>
#include <string>

#include "engine/serialization/EnumTraits.h"

// What a custom prank makes the toy say.
enum class PrankCustomSequenceTypes : int32_t {
  Outbursts = 0,
  Jokes = 1,
  Threats = 2,
  Insults = 3,
  Greetings = 4,
};

// The type's name, or its decimal number when it has none.
inline std::string ToString(PrankCustomSequenceTypes value) {
  switch (value) {
    case PrankCustomSequenceTypes::Outbursts: return "Outbursts";
    case PrankCustomSequenceTypes::Jokes: return "Jokes";
    case PrankCustomSequenceTypes::Threats: return "Threats";
    case PrankCustomSequenceTypes::Insults: return "Insults";
    case PrankCustomSequenceTypes::Greetings: return "Greetings";
  }
  return std::to_string(static_cast<int32_t>(value));
}

DODA_ENUM(PrankCustomSequenceTypes);
