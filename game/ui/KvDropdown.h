#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Dropdown;
class Fields;
class Image;
}  // namespace engine

// Switches a dropdown on and off, with an overlay that shows while it is off.
class KvDropdown : public engine::Component {
  DODA_COMPONENT(KvDropdown)
 public:
  engine::Ref<engine::Dropdown> dropdown;
  // Shown while the dropdown is off (optional).
  engine::Ref<engine::Image> imageDisabledOverlay;

  // The dropdown takes input exactly when `on`; the overlay shows exactly when not.
  void SetInteractable(bool on);
  void Describe(engine::Fields& f) override;
};
