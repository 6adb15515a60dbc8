/*
 * Tracks whether a widget is pressed and tints its target graphic to match. Pointer and lifecycle
 * callbacks change the press flag and then call ApplyTransition, which works out the state afresh
 * and picks its colour. The flag has to change before that call, or the old state would be shown.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Node.h"
#include "engine/ui/EventSystem.h"
#include "engine/serialization/Fields.h"

namespace engine {

Selectable::SelectionState Selectable::currentSelectionState() const {
  // Disabled wins over pressed, so a widget switched off while held shows the disabled colour.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  return SelectionState::Normal;
}

void Selectable::Awake() {
  // A graphic assigned beforehand is kept; only an empty reference is filled in.
  if (!targetGraphic) targetGraphic = node().GetComponent<Graphic>();
}

void Selectable::OnDisable() {
  // Drops a press still being held, so the widget does not come back looking pressed when enabled
  // again.
  pointerDown_ = false;
  ApplyTransition();
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  if (auto* es = EventSystem::current()) es->SetSelected(&node());
  ApplyTransition();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // There is no interactable check here, unlike on the press: a widget disabled while held must
  // still lose its pressed flag.
  pointerDown_ = false;
  ApplyTransition();
}

void Selectable::ApplyTransition() {
  // Recorded before the early return, so that LateUpdate does not call again every frame when
  // there is nothing to tint.
  shownInteractable_ = interactable;
  Graphic* g = targetGraphic.get();
  if (!g || transition != Transition::ColorTint) return;
  Color c;
  switch (currentSelectionState()) {
    case SelectionState::Normal:
      c = colors.normalColor;
      break;
    case SelectionState::Highlighted:
      c = colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      c = colors.pressedColor;
      break;
    case SelectionState::Selected:
      c = colors.selectedColor;
      break;
    case SelectionState::Disabled:
      c = colors.disabledColor;
      break;
  }
  float k = colors.colorMultiplier;
  g->SetTint({c.r * k, c.g * k, c.b * k, c.a * k});
}

void Selectable::Describe(Fields& f) {
  f("interactable", interactable)("transition", transition)("colors", colors)("targetGraphic", targetGraphic);
}

}  // namespace engine
