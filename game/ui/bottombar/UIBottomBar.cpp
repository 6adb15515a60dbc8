/*
 * Switches the bar's node on and off from two events and sets the backdrop once; Init has to run
 * before the first of these events, or nothing reacts to it.
 */
#include "game/ui/bottombar/UIBottomBar.h"

#include "engine/core/Node.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/utils/EventManager.h"

void UIBottomBar::Describe(engine::Fields& f) {
  f("imageBG", imageBG)("spriteSmall", spriteSmall)("spriteMedium", spriteMedium)("spriteLarge", spriteLarge);
}

void UIBottomBar::Init() {
  EventManager& events = EventManager::instance();
  events.AddListener(GameEventIDs::HideBottomBar, GameEventCallback(this, &UIBottomBar::OnHideBottomBar));
  events.AddListener(GameEventIDs::ShowBottomBar, GameEventCallback(this, &UIBottomBar::OnShowBottomBar));
  if (imageBG) imageBG->SetSprite(spriteMedium);
}

void UIBottomBar::Show() { node().SetActive(true); }

// The status buttons go inactive with the node, which ends their tasks; UIBatteryStatus restarts
// its poll in OnEnable when the bar returns.
void UIBottomBar::Hide() { node().SetActive(false); }

void UIBottomBar::OnShowBottomBar(const GameEventArgs*) { Show(); }

void UIBottomBar::OnHideBottomBar(const GameEventArgs*) { Hide(); }
