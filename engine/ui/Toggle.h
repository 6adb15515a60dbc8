#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/WidgetEvent.h"

namespace engine {

class ToggleGroup;

// An on/off switch. A click flips it; setting `isOn` in code does the same (the handler fires
// exactly when the value changes). In a group, switching one on switches the others off
// first, each firing its own handler, and the last one on cannot be switched off unless the
// group allows it (it stays on and nothing fires).
class Toggle : public Selectable, public IPointerClickHandler {
  DODA_COMPONENT(Toggle)
 public:
  WidgetEvent<bool> onValueChanged;
  // The check mark: shown (alpha 1 in its tint) while on.
  Ref<Graphic> graphic;

  bool isOn() const { return isOn_; }
  // Sets the value as a click would, firing onValueChanged when it changes.
  void SetIsOn(bool on) { Set(on, true); }
  // Sets the value (and switches the group's others off) without firing any handler.
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  ToggleGroup* group() const { return group_.get(); }
  // Moves the toggle into a group (nullptr: none).
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& eventData) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Describe(Fields& f) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic();

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
  bool registered_ = false;
};

}  // namespace engine
