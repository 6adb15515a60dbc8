#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "game/comms/BucketData.h"

// The toy's clip catalogue as the firmware uses it: which clips make up a group, which group a
// sound bucket plays from, and how long a clip lasts.
class ToyClips {
 public:
  // Every clip named prefix + "_" + a numbered suffix (e_HLS_Def_Alarm: 02, 03, ... but not the
  // e_HLS_Def_Alarm_Early clips); empty when none is.
  static std::span<const uint16_t> Group(std::string_view prefix);
  // The clips a bucket plays from; a bucket without clips of its own plays from e_HLS_Misc.
  static std::span<const uint16_t> ForBucket(uint8_t bucket);
  // Seconds a clip plays: 1.0 to 4.0 in tenths, from a hash of its id.
  static double Duration(uint16_t id);
};
