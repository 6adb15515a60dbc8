/*
 * Expands short characteristic ids to full UUIDs and turns mode and bucket numbers into text; a
 * number that has no name comes back as decimal digits.
 */
#include "game/comms/BLEConstants.h"

#include "game/comms/BucketData.h"

std::string BLEConstants::FullUUID(std::string_view uuid) {
  // Length alone decides: "01b0" grows into the text of WRITE_CHARACTERISTIC, while a full
  // 36-character id, or an empty one, passes through.
  if (uuid.size() != 4) return std::string(uuid);
  std::string full;
  full.reserve(FULL_UUID_PREFIX.size() + 4 + FULL_UUID_SUFFIX.size());
  full.append(FULL_UUID_PREFIX).append(uuid).append(FULL_UUID_SUFFIX);
  return full;
}

std::string ToString(BLEConstants::Modes value) {
  switch (value) {
    case BLEConstants::Modes::Default: return "Default";
    case BLEConstants::Modes::Bathroom: return "Bathroom";
    case BLEConstants::Modes::Fridge: return "Fridge";
    case BLEConstants::Modes::Bed: return "Bed";
    case BLEConstants::Modes::Party: return "Party";
    case BLEConstants::Modes::Nighttime: return "Nighttime";
    case BLEConstants::Modes::Captive: return "Captive";
    case BLEConstants::Modes::WhatModeIsThis: return "WhatModeIsThis";
    case BLEConstants::Modes::Custom: return "Custom";
  }
  return std::to_string(static_cast<unsigned>(value));
}

// Buckets is BucketData without eSBK_Night_Idle2 and eSBK_Night_Idle3 (BucketData 35 and 36), so
// its names are BucketData's names shifted by two from 35 on.
std::string ToString(BLEConstants::Buckets value) {
  constexpr unsigned kFirstShifted = 35;
  const auto v = static_cast<unsigned>(value);
  if (v > static_cast<unsigned>(BLEConstants::Buckets::NUM_BUCKETS)) return std::to_string(v);
  // For example eSBK_SB_Insults is 35 here and is looked up as BucketData 37, while
  // eSBK_Night_Idle, 34, keeps its number.
  return ToString(static_cast<BucketData>(v < kFirstShifted ? v : v + 2));
}
