/*
 * Binds the three fields of a say category to their serialized names.
 */
#include "game/ui/say/MakeMeSayData.h"

#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"

void MakeMeSayData::Describe(engine::Fields& f) {
  f("nameKey", nameKey)("sequenceStart", sequenceStart)("sequenceEnd", sequenceEnd);
}
