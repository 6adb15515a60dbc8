#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
}

// The no-toy message inside the pairing screen: its connect button restarts the BLE plugin and
// searches again (UIBLESettings::ConnectToy).
class UIBLENoToy : public UIBase {
  DODA_DESCRIBED_COMPONENT(UIBLENoToy)

 public:
  UIBLENoToy() = default;

  engine::Ref<engine::Button> buttonConnect;

  void Describe(engine::Fields& f) override;
  // First frame: wires the connect button.
  void Start() override;
};
