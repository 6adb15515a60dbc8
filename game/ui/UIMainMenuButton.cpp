/*
 * Turns a tap on the node's button into a screen switch through UIManager, followed by an optional
 * sound.
 */
#include "game/ui/UIMainMenuButton.h"

#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/ui/Button.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UIManager.h"

void UIMainMenuButton::Describe(engine::Fields& f) {
  f("menuToActivate", menuToActivate)("tapSound", tapSound)("isPaused", isPaused)("backToPrevious", backToPrevious);
}

void UIMainMenuButton::Start() {
  auto* button = node().GetComponent<engine::Button>();
  DODA_FAIL_COND_MSG(!button, "UIMainMenuButton: no button on " + node().name());
  // The listener holds a reference that it tests on each tap, so a tap after this component is
  // gone does nothing.
  button->onClick.AddListener([self = engine::Ref<UIMainMenuButton>(this)] {
    if (self) self->OnClick();
  });
}

void UIMainMenuButton::OnClick() {
  if (UIManager* manager = UIManager::instance()) {
    // Both menus are read before the switch, which changes them. If they are equal there is no
    // earlier screen to return to, and menuToActivate is used.
    const SubMenus previous = manager->previousMenu();
    const bool back = backToPrevious && previous != manager->currentMenu();
    manager->GotoSubMenu(back ? previous : menuToActivate);
  }
  if (tapSound != SoundEffects::None && SoundManager::HasInstance()) SoundManager::instance()->PlayAudioSFX(tapSound);
}
