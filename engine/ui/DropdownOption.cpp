/*
 * Lists an option's label and picture under their data names.
 */
#include "engine/ui/DropdownOption.h"

#include "engine/serialization/Fields.h"

namespace engine {

void DropdownOption::Describe(Fields& f) { f("text", text)("image", image); }

}  // namespace engine
