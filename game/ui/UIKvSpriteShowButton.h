/*
 * Hides an image at start, shows it on pointer down and hides it again on pointer up. All three go
 * through Show, which returns early when no image is set, so the reference may be left empty.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine {
class Fields;
class Image;
}  // namespace engine

// Shows `imageToShow` only while the button is pressed.
class UIKvSpriteShowButton : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler {
  DODA_COMPONENT(UIKvSpriteShowButton)
 public:
  engine::Ref<engine::Image> imageToShow;

  void Describe(engine::Fields& f) override;
  void Start() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

 private:
  void Show(bool shown);
};
