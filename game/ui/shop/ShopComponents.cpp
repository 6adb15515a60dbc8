/*
 * Makes the buy button and the checkout web view known to the component registry by type.
 */
#include "game/ui/shop/ShopComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "game/ui/shop/ShopCheckoutWebView.h"
#include "game/ui/shop/UIShopButton.h"

void RegisterShopComponents() {
  engine::ComponentRegistry::Register<UIShopButton>();
  engine::ComponentRegistry::Register<ShopCheckoutWebView>();
}
