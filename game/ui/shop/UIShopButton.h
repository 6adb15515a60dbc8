#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace engine {
class Fields;
}

// A "buy" button: after the leave-the-app confirmation it opens the maker's product page in
// the phone's browser and reports the purchase press to analytics. Declining stays in the app.
class UIShopButton : public engine::Component {
  DODA_COMPONENT(UIShopButton)

 public:
  UIShopButton() = default;
  UIShopButton(const UIShopButton&) = default;

  engine::Ref<engine::Button> buttonShop;

  void Describe(engine::Fields& f) override;
  // First frame: wires the button.
  void Start() override;
};
