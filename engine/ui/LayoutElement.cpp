/*
 * Lists the layout fields for Fields by key, passing the members themselves rather than the
 * setters that call MarkNodeChanged.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/serialization/Fields.h"

namespace engine {

void LayoutElement::Describe(Fields& f) {
  f("ignoreLayout", ignoreLayout_)("minWidth", minWidth_)("minHeight", minHeight_);
  f("preferredWidth", preferredWidth_)("preferredHeight", preferredHeight_);
  f("flexibleWidth", flexibleWidth_)("flexibleHeight", flexibleHeight_)("layoutPriority", layoutPriority_);
}

}  // namespace engine
