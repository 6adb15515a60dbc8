/*
 * Binds the capsule's radius and height to their serialized field names.
 */
#include "game/utils/CharacterCapsule.h"

#include "engine/serialization/FieldTraits.h"
#include "engine/serialization/Fields.h"

void CharacterCapsule::Describe(engine::Fields& f) { f("radius", radius)("height", height); }
