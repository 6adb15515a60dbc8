/*
 * Fires onClick for a pointer click or a direct Press, but only while the button is interactable.
 */
#include "engine/ui/Button.h"

#include "engine/serialization/Fields.h"

namespace engine {

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Describe(Fields& f) {
  Selectable::Describe(f);
  f("cancel", cancel);
}

}  // namespace engine
