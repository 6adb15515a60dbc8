/*
 * Turns a track into its name, with the cases generated from the DODA_MUSIC_TRACKS list.
 */
#include "game/sound/MusicTracks.h"

std::string ToString(MusicTracks value) {
  switch (value) {
#define DODA_SOUND_VALUE(name) \
  case MusicTracks::name: \
    return #name;
    DODA_MUSIC_TRACKS(DODA_SOUND_VALUE)
#undef DODA_SOUND_VALUE
  }
  return std::to_string(static_cast<int32_t>(value));
}
