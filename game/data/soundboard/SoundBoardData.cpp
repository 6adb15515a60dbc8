/*
 * Ties a sound category's members to their record field names.
 */
#include "game/data/soundboard/SoundBoardData.h"

#include "engine/serialization/Fields.h"

void SoundBoardData::Describe(engine::Fields& f) { f("nameKey", nameKey)("soundsIDs", soundsIDs); }
