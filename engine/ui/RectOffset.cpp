/*
 * Lists the four paddings for Fields, keyed by side.
 */
#include "engine/ui/RectOffset.h"

#include "engine/serialization/Fields.h"

namespace engine {

void RectOffset::Describe(Fields& f) { f("left", left)("right", right)("top", top)("bottom", bottom); }

}  // namespace engine
