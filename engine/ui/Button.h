#pragma once
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/WidgetEvent.h"

namespace engine {

// A push button: a click fires `onClick` while it is interactable. A button that is not
// interactable still takes the click (nothing below it gets it).
class Button : public Selectable, public IPointerClickHandler {
  DODA_COMPONENT(Button)
 public:
  WidgetEvent<> onClick;
  // The back or cancel button of its screen or dialog: Escape, Alt+Left and Backspace press it
  // while it is the top-most one shown (KeyboardNavigation).
  bool cancel = false;

  // Clicks the button as the user would (nothing happens when it is not interactable).
  void Press();
  void OnPointerClick(PointerEventData& eventData) override;
  void Describe(Fields& f) override;
};

}  // namespace engine
