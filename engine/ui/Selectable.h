#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IDeselectHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/ISelectHandler.h"
#include "engine/serialization/EnumTraits.h"

namespace engine {

// Base of the widgets the user operates (Button, Toggle, Slider, Scrollbar, Dropdown,
// InputField): the interactable flag and the colour transition of the target graphic
// (normal, pressed, disabled). The tint is applied at once (no fade): on a press, a release, an
// activation, and in the LateUpdate after `interactable` (a plain field) changed.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  // The graphic that is tinted (defaults to a Graphic on the same node).
  Ref<Graphic> targetGraphic;

  // True when active, enabled and interactable.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // The state the transition currently shows.
  SelectionState currentSelectionState() const;
  // True between a press on this widget and its release.
  bool isPointerDown() const { return pointerDown_; }

  void Awake() override;
  void OnEnable() override { ApplyTransition(); }
  void OnDisable() override;
  void LateUpdate() override {
    if (interactable != shownInteractable_) ApplyTransition();
  }
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnSelect(PointerEventData&) override {}
  void OnDeselect(PointerEventData&) override {}
  void Describe(Fields& f) override;

 protected:
  // Applies the tint of the current state to the target graphic.
  void ApplyTransition();

 private:
  bool pointerDown_ = false;
  bool shownInteractable_ = true;
};

}  // namespace engine

DODA_ENUM_NAMES(engine::Selectable::Transition, {engine::Selectable::Transition::None, "None"},
                {engine::Selectable::Transition::ColorTint, "ColorTint"});
