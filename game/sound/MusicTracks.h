#pragma once
#include <cstdint>
#include <string>

#include "engine/serialization/EnumTraits.h"

// The music tracks in value order; the enumeration and its names are made from it.
#define DODA_MUSIC_TRACKS(X) \
  X(LaunchIntro) \
  X(LuanchLoop) \
  X(Background)

// The music tracks: LaunchIntro is played once at start, LuanchLoop loops after it,
// Background loops on the main menus.
enum class MusicTracks : int32_t {
#define DODA_SOUND_VALUE(name) name,
  DODA_MUSIC_TRACKS(DODA_SOUND_VALUE)
#undef DODA_SOUND_VALUE
};

// The value's name ("LuanchLoop"), or its decimal number when it has none.
std::string ToString(MusicTracks value);

DODA_ENUM(MusicTracks);
