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

  // Clicks the button as the user would (nothing happens when it is not interactable).
  void Press();
  void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine
