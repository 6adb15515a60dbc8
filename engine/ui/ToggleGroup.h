#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Toggle;

// Keeps at most one of its active toggles on (exactly one unless `allowSwitchOff`).
class ToggleGroup : public Component {
  DODA_DESCRIBED_COMPONENT(ToggleGroup)
 public:
  ToggleGroup() = default;

  bool allowSwitchOff = false;

  // Adds / removes a member (toggles do this themselves when enabled and disabled).
  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  // Switches every member but `toggle` off, firing their handlers when `notify`.
  void NotifyToggleOn(Toggle* toggle, bool notify = true);
  // True when a member is on.
  bool AnyTogglesOn() const;
  // The members that are on, in registration order.
  void ActiveToggles(std::vector<Toggle*>& out) const;
  Toggle* GetFirstActiveToggle() const;
  // Switches every member off (even when switching off is not allowed).
  void SetAllTogglesOff(bool notify = true);
  // Makes the state valid: the first member on when none is and one must be; one on at most.
  void EnsureValidState();
  std::size_t toggleCount() const { return toggles_.size(); }

  void Start() override { EnsureValidState(); }
  void Describe(Fields& f) override;

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
