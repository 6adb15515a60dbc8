#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
}

// The bottom buttons of the pairing screen. The store button asks the leave-app question and,
// on yes, opens the maker's product page; the help and other buttons do nothing in code.
class UIBLEBottomButtons : public UIBase {
  DODA_DESCRIBED_COMPONENT(UIBLEBottomButtons)

 public:
  UIBLEBottomButtons() = default;

  engine::Ref<engine::Button> buttonStore;
  engine::Ref<engine::Button> buttonHelp;
  engine::Ref<engine::Button> buttonOther;

  void Describe(engine::Fields& f) override;
  // First frame: wires the store, help (contact text) and other (privacy policy) buttons.
  void Start() override;

 private:
  void OnStore();
};
