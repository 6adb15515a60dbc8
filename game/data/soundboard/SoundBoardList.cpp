/*
 * Exposes the category vector to record visitors as one field.
 */
#include "game/data/soundboard/SoundBoardList.h"

#include "engine/serialization/Fields.h"

void SoundBoardList::Describe(engine::Fields& f) { f("soundBoards", soundBoards); }
