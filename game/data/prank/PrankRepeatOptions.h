#pragma once
#include <cstdint>
#include <string>

#include "engine/serialization/EnumTraits.h"

// How often a prank repeats once triggered.
enum class PrankRepeatOptions : int32_t {
  OneTime = 0,
  TwoTime = 1,
  ThreeTime = 2,
  FiveTime = 3,
  TenTime = 4,
};

// The option's name, or its decimal number when it has none.
inline std::string ToString(PrankRepeatOptions value) {
  switch (value) {
    case PrankRepeatOptions::OneTime: return "OneTime";
    case PrankRepeatOptions::TwoTime: return "TwoTime";
    case PrankRepeatOptions::ThreeTime: return "ThreeTime";
    case PrankRepeatOptions::FiveTime: return "FiveTime";
    case PrankRepeatOptions::TenTime: return "TenTime";
  }
  return std::to_string(static_cast<int32_t>(value));
}

DODA_ENUM(PrankRepeatOptions);
