#include "game/ui/ble/UIBLEBottomButtons.h"

#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/ui/ScreenActions.h"
#include "korvane/application/KorvaneApplication.h"
#include "korvane/consumer_care/IConsumerCareUIService.h"
#include "korvane/core/ServiceRegistry.h"
#include "korvane/privacy/IPrivacyUIService.h"

void UIBLEBottomButtons::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("buttonStore", buttonStore)("buttonHelp", buttonHelp)("buttonOther", buttonOther);
}

void UIBLEBottomButtons::Start() {
  // The listener captures a Ref and tests it at each click, so it does not depend on a raw pointer
  // to this component.
  if (buttonStore) buttonStore->onClick.AddListener([self = engine::Ref<UIBLEBottomButtons>(this)] {
    if (self) self->OnStore();
  });
  // Help: the consumer-care contact text; Other: the privacy policy. Both are platform screens.
  if (buttonHelp) buttonHelp->onClick.AddListener([] {
    Korvane::Core::KorvaneApplication::instance().Initialize();
    using Korvane::Core::ConsumerCare::IConsumerCareUIService;
    // The service is looked up anew on each click, and when none is registered the click shows
    // nothing.
    if (auto* care = Korvane::Core::ServiceRegistry::instance().GetService<IConsumerCareUIService>()) care->ShowUI();
  });
  if (buttonOther) buttonOther->onClick.AddListener([] {
    Korvane::Core::KorvaneApplication::instance().Initialize();
    using Korvane::Core::Privacy::IPrivacyUIService;
    if (auto* privacy = Korvane::Core::ServiceRegistry::instance().GetService<IPrivacyUIService>()) privacy->ShowUI();
  });
}

void UIBLEBottomButtons::OnStore() {
  // The shop screen tells of the toy; its buy button asks before leaving for the product page.
  ScreenActions::Goto(SubMenus::Shop);
}
