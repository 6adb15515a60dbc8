/*
 * Turns a click on the shop button into ScreenActions::AskToVisitStore; with no button assigned,
 * Start wires nothing.
 */
#include "game/ui/shop/UIShopButton.h"

#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/ui/ScreenActions.h"

void UIShopButton::Describe(engine::Fields& f) { f("buttonShop", buttonShop); }

void UIShopButton::Start() {
  if (!buttonShop) return;
  buttonShop->onClick.AddListener([] { ScreenActions::AskToVisitStore(); });
}
