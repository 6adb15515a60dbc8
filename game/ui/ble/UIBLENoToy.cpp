/*
 * Lets the user retry after a failed search by passing the button's click on to the pairing
 * screen.
 */
#include "game/ui/ble/UIBLENoToy.h"

#include "engine/core/Debug.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/ui/UIManager.h"
#include "game/ui/ble/UIBLESettings.h"

void UIBLENoToy::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("buttonConnect", buttonConnect);
}

void UIBLENoToy::Start() {
  if (!buttonConnect) return;
  // The pairing screen is looked up at each click, so nothing here holds a pointer to it between
  // clicks.
  buttonConnect->onClick.AddListener([] {
    UIManager* manager = UIManager::HasInstance() ? UIManager::instance() : nullptr;
    auto* pairing = manager ? dynamic_cast<UIBLESettings*>(manager->GetSubMenu(SubMenus::BLESettings)) : nullptr;
    DODA_FAIL_COND_MSG(!pairing, "UIBLENoToy: no UIBLESettings in the BLESettings slot");
    pairing->ConnectToy();
  });
}
