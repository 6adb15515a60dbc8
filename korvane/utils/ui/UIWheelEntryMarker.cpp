/*
 * Fills one row of the value wheel: Init writes the text to its labels and stores the row number,
 * by which the wheel later finds the row on show.
 */
#include "korvane/utils/ui/UIWheelEntryMarker.h"

#include "engine/core/Node.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/serialization/Fields.h"
#include "engine/ui/Text.h"

namespace Korvane::Core::AgeVerification {

void UIWheelEntryMarker::Describe(engine::Fields& f) { f("textTM", textTM)("textEntry", textEntry); }

void UIWheelEntryMarker::Init(const std::string& entry, int index) {
  if (textTM) textTM->SetText(entry);
  if (textEntry) textEntry->SetText(entry);
  _index = index;
  node().SetName(std::to_string(index));
}

}  // namespace Korvane::Core::AgeVerification
