/*
 * Keeps an on/off value, shows it through the graphic's alpha and settles with the group which
 * toggles may be on. Clicks and calls from code both end in Set. OnDisable leaves the group's list
 * but keeps group_, so OnEnable can join again.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"
#include "engine/serialization/Fields.h"

namespace engine {

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  bool before = isOn_;
  isOn_ = on;
  ToggleGroup* g = group_.get();
  if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
    // isOn_ must already hold the new value here: a toggle going on lets the others go off, and
    // the last one going off finds none on and is put back.
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      isOn_ = true;
      g->NotifyToggleOn(this, notify);
    }
  }
  ShowGraphic();
  if (notify && isOn_ != before) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) {
    Color tint = g->tint();
    tint.a = isOn_ ? 1.0f : 0.0f;
    g->SetTint(tint);
  }
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (registered_) {
    if (auto* old = group_.get()) old->UnregisterToggle(this);
    registered_ = false;
  }
  group_ = group;
  if (group && isActiveAndEnabled()) {
    group->RegisterToggle(this);
    registered_ = true;
    if (isOn_) group->NotifyToggleOn(this);
  }
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::Awake() {
  Selectable::Awake();
  ShowGraphic();
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  SetGroup(group_.get());
}

void Toggle::OnDisable() {
  if (registered_) {
    if (auto* g = group_.get()) g->UnregisterToggle(this);
    registered_ = false;
  }
  Selectable::OnDisable();
}

void Toggle::Describe(Fields& f) {
  Selectable::Describe(f);
  f("isOn", isOn_)("graphic", graphic)("group", group_);
}

}  // namespace engine
