#pragma once
#include "engine/audio/AudioClip.h"
#include "korvane/utils/EnumArray.h"
#include "korvane/utils/EnumArrayFields.h"

// Sound clips by enumeration value (the sound manager's effects and music tracks); slots start
// null, and a null slot plays nothing.
class EnumeratedArrayAudioClip : public Korvane::Utils::EnumArray<const engine::AudioClip*> {
 public:
  using EnumArray::EnumArray;
};

// A declared field of this type is a fixed-size list of sound names; declare it with
// engine::IndexedBy<E> to bind it from an object keyed by E's value names.
template <>
struct engine::ListTraits<EnumeratedArrayAudioClip>
    : engine::ListTraits<Korvane::Utils::EnumArray<const engine::AudioClip*>> {};
