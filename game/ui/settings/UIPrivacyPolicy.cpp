/*
 * Links the screen's button to the privacy service, which is looked up only after the platform
 * layer has been initialized.
 */
#include "game/ui/settings/UIPrivacyPolicy.h"

#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "korvane/application/KorvaneApplication.h"
#include "korvane/core/ServiceRegistry.h"
#include "korvane/privacy/IPrivacyUIService.h"

void UIPrivacyPolicy::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("buttonPrivacyPolicy", buttonPrivacyPolicy);
}

void UIPrivacyPolicy::Start() {
  Korvane::Core::KorvaneApplication::instance().Initialize();
  auto* service = Korvane::Core::ServiceRegistry::instance().GetService<Korvane::Core::Privacy::IPrivacyUIService>();
  if (!service) return;
  // Runs before the listener is added, so a tap handled here reaches ShowUI only after Init was
  // called.
  service->Init();
  // The registry keeps its services for the life of the process.
  if (buttonPrivacyPolicy) buttonPrivacyPolicy->onClick.AddListener([service] { service->ShowUI(); });
}
