#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
}

// The toy-disconnected message inside the pairing screen: OK sends BTLEStartConnect, so the
// pairing screen searches at once (with its permission and location tests).
class UIBLEToyDissconnect : public UIBase {
  DODA_DESCRIBED_COMPONENT(UIBLEToyDissconnect)

 public:
  UIBLEToyDissconnect() = default;

  engine::Ref<engine::Button> buttonDissconnectOK;

  void Describe(engine::Fields& f) override;
  // First frame: wires the OK button.
  void Start() override;
};
