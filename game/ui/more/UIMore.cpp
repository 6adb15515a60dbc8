/*
 * Stores the home button's reference and wires its click, which goes to the Home menu and plays
 * the tap sound.
 */
#include "game/ui/more/UIMore.h"

#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/ui/ScreenActions.h"

void UIMore::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("buttonHome", buttonHome);
}

void UIMore::Start() {
  if (buttonHome) buttonHome->onClick.AddListener([] {
    ScreenActions::Goto(SubMenus::Home);
    ScreenActions::PlaySfx(SoundEffects::MainMenuTap);
  });
}
