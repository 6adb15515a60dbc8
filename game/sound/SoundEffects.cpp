/*
 * Turns an effect into its name, with the cases generated from the DODA_SOUND_EFFECTS list.
 */
#include "game/sound/SoundEffects.h"

std::string ToString(SoundEffects value) {
  switch (value) {
#define DODA_SOUND_VALUE(name) \
  case SoundEffects::name: \
    return #name;
    DODA_SOUND_EFFECTS(DODA_SOUND_VALUE)
#undef DODA_SOUND_VALUE
  }
  return std::to_string(static_cast<int32_t>(value));
}
