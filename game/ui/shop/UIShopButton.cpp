#include "game/ui/shop/UIShopButton.h"

#include <string>

#include "engine/devices/Devices.h"
#include "engine/devices/IUrlOpener.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/korvane/AnalyticsManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/ui/UIManager.h"

void UIShopButton::Describe(engine::Fields& f) { f("buttonShop", buttonShop); }

void UIShopButton::Start() {
  if (!buttonShop) return;
  buttonShop->onClick.AddListener([] {
    if (!UIManager::HasInstance()) return;
    std::string question = LocalizationManager::HasInstance()
                               ? LocalizationManager::instance()->GetLocalized(LocalizationKeys::ID_LeaveAppMsg)
                               : std::string();
    UIManager::instance()->ShowDialogConfirmLeaveApp(
        question,
        [] {
          engine::Devices::urlOpener()->OpenURL(std::string(UIManager::LEARN_MORE_URL));
          AnalyticsManager::SendProductPurchase();
        },
        nullptr);
  });
}
