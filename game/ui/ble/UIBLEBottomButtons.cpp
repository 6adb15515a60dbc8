#include "game/ui/ble/UIBLEBottomButtons.h"

#include <string>

#include "engine/devices/Devices.h"
#include "engine/devices/IUrlOpener.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/korvane/AnalyticsManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/ui/UIManager.h"

void UIBLEBottomButtons::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("buttonStore", buttonStore)("buttonHelp", buttonHelp)("buttonOther", buttonOther);
}

void UIBLEBottomButtons::Start() {
  if (!buttonStore) return;
  buttonStore->onClick.AddListener([self = engine::Ref<UIBLEBottomButtons>(this)] {
    if (self) self->OnStore();
  });
}

void UIBLEBottomButtons::OnStore() {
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
}
