#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
}

// Opens the privacy policy from a button of its screen through the platform layer's
// privacy service.
class UIPrivacyPolicy : public UIBase {
  DODA_COMPONENT(UIPrivacyPolicy)

 public:
  UIPrivacyPolicy() = default;
  UIPrivacyPolicy(const UIPrivacyPolicy&) = default;

  engine::Ref<engine::Button> buttonPrivacyPolicy;

  void Describe(engine::Fields& f) override;
  // First frame: starts the platform layer, makes the page's screen and wires the button.
  void Start() override;
};
