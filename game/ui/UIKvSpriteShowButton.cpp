#include "game/ui/UIKvSpriteShowButton.h"

#include "engine/core/Node.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/serialization/Fields.h"
#include "engine/ui/Image.h"

void UIKvSpriteShowButton::Describe(engine::Fields& f) { f("imageToShow", imageToShow); }

void UIKvSpriteShowButton::Start() { Show(false); }

// An image on the button's own node is switched off alone: hiding that node would hide the button.
void UIKvSpriteShowButton::Show(bool shown) {
  engine::Image* image = imageToShow.get();
  if (!image) return;
  if (&image->node() == &node()) {
    image->SetEnabled(shown);
  } else {
    image->node().SetActive(shown);
  }
}

void UIKvSpriteShowButton::OnPointerDown(engine::PointerEventData&) { Show(true); }

void UIKvSpriteShowButton::OnPointerUp(engine::PointerEventData&) { Show(false); }
