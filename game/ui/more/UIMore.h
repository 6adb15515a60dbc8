#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
}

// The More screen: a menu of extras (Do Not Press, the fling game, kissing time, the alarm).
// Its menu buttons are main-menu buttons set up in the scene; the screen wires only Home.
class UIMore : public UIBase {
  DODA_DESCRIBED_COMPONENT(UIMore)

 public:
  UIMore() = default;

  engine::Ref<engine::Button> buttonHome;

  void Describe(engine::Fields& f) override;
  // First frame: the home button.
  void Start() override;
};
