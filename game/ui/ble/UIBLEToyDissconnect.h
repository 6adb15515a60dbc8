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
  DODA_COMPONENT(UIBLEToyDissconnect)

 public:
  UIBLEToyDissconnect() = default;
  UIBLEToyDissconnect(const UIBLEToyDissconnect& other)
      : UIBase(other), buttonDissconnectOK(other.buttonDissconnectOK) {}

  engine::Ref<engine::Button> buttonDissconnectOK;

  void Describe(engine::Fields& f) override;
  // First frame: wires the OK button.
  void Start() override;
};
