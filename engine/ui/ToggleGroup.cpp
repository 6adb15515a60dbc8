/*
 * Keeps a list of toggles and changes them through their own setters, so a toggle's rules about
 * its group apply here too. Toggle::Set calls back into AnyTogglesOn and NotifyToggleOn, so
 * control passes back and forth between the two classes. References in the list can be empty and
 * are skipped.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/ui/Toggle.h"
#include "engine/serialization/Fields.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  for (auto& t : toggles_) {
    if (t.get() == toggle) return;
  }
  toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
  // Handlers may change the membership: walk by index.
  for (std::size_t i = 0; i < toggles_.size(); ++i) {
    Toggle* t = toggles_[i].get();
    if (!t || t == toggle) continue;
    t->Set(false, notify);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  for (auto& t : toggles_) {
    if (t && t->isOn()) return true;
  }
  return false;
}

void ToggleGroup::ActiveToggles(std::vector<Toggle*>& out) const {
  for (auto& t : toggles_) {
    if (t && t->isOn()) out.push_back(t.get());
  }
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (auto& t : toggles_) {
    if (t && t->isOn()) return t.get();
  }
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool allowed = allowSwitchOff;
  // Without this, Toggle::Set would put the last member back on.
  allowSwitchOff = true;
  for (std::size_t i = 0; i < toggles_.size(); ++i) {
    if (Toggle* t = toggles_[i].get()) t->Set(false, notify);
  }
  allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
  if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) {
    if (Toggle* first = toggles_.front().get()) first->SetIsOn(true);
  }
  // The first member on in registration order stays on, which is why Toggle::Set lets the later
  // ones go off even when allowSwitchOff is false.
  Toggle* first = GetFirstActiveToggle();
  for (std::size_t i = 0; i < toggles_.size(); ++i) {
    Toggle* t = toggles_[i].get();
    if (t && t != first && t->isOn()) t->SetIsOn(false);
  }
}

void ToggleGroup::Describe(Fields& f) { f("allowSwitchOff", allowSwitchOff); }

}  // namespace engine
