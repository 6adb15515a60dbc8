#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
}

// Opens the licence agreement from a button of its screen through the platform layer's
// licence service.
class UIEULA : public UIBase {
  DODA_COMPONENT(UIEULA)

 public:
  UIEULA() = default;
  UIEULA(const UIEULA&) = default;

  engine::Ref<engine::Button> buttonEULA;

  void Describe(engine::Fields& f) override;
  // First frame: starts the platform layer, makes the page's screen and wires the button.
  void Start() override;
};
