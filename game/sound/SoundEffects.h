#pragma once
#include <cstdint>
#include <string>

#include "engine/serialization/EnumTraits.h"

// The sound effects in value order (numbered 0, 1, 2 ... from the top); the enumeration and its names are made from it.
#define DODA_SOUND_EFFECTS(X) \
  X(None) \
  X(LoadingSound) \
  X(RoteryMenu) \
  X(DropDownMenuOpen) \
  X(DropDownMenuClosed) \
  X(MenuTap) \
  X(SBTap) \
  X(MainMenuTap) \
  X(TapNegagive) \
  X(TapAffirmative) \
  X(SettingMenuPress) \
  X(PairingStart) \
  X(PairingSFX) \
  X(PairSuccessful) \
  X(PairingTimedOut) \
  X(PopUp) \
  X(CameraOpen) \
  X(CamerClosed) \
  X(PostVideo) \
  X(RecordStart) \
  X(RecordStop) \
  X(Party) \
  X(Night) \
  X(Reset) \
  X(PrankActivate) \
  X(PrankDeactivate) \
  X(PartyModeActivate) \
  X(PartyModeDeactivate) \
  X(NightModeActivate) \
  X(NightModeDeactivate) \
  X(Alarm) \
  X(DoNotPress) \
  X(Kissing) \
  X(Activities) \
  X(GenericActivate) \
  X(GenericDeactivate) \
  X(GoofyTap) \
  X(GoofyHold) \
  X(Tap4Kiss)

// The app's sound effects, one clip each in the sound manager (None has none).
enum class SoundEffects : int32_t {
#define DODA_SOUND_VALUE(name) name,
  DODA_SOUND_EFFECTS(DODA_SOUND_VALUE)
#undef DODA_SOUND_VALUE
};

// The value's name ("LoadingSound"), or its decimal number when it has none.
std::string ToString(SoundEffects value);

DODA_ENUM(SoundEffects);
