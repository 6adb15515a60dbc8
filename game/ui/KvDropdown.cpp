/*
 * Keeps a dropdown's input switch and its overlay in opposite states, skipping whichever of the
 * two references the scene left unset.
 */
#include "game/ui/KvDropdown.h"

#include "engine/core/Node.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/serialization/Fields.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"

void KvDropdown::Describe(engine::Fields& f) { f("dropdown", dropdown)("imageDisabledOverlay", imageDisabledOverlay); }

void KvDropdown::SetInteractable(bool on) {
  if (imageDisabledOverlay) imageDisabledOverlay->node().SetActive(!on);
  if (dropdown) dropdown->interactable = on;
}
