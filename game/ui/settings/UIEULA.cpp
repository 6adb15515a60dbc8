/*
 * Links the screen's button to the licence service: the platform layer is initialized first, then
 * the service is looked up and prepared.
 */
#include "game/ui/settings/UIEULA.h"

#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "korvane/application/KorvaneApplication.h"
#include "korvane/core/ServiceRegistry.h"
#include "korvane/eula/IEULAUIService.h"

void UIEULA::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("buttonEULA", buttonEULA);
}

void UIEULA::Start() {
  Korvane::Core::KorvaneApplication::instance().Initialize();
  auto* service = Korvane::Core::ServiceRegistry::instance().GetService<Korvane::Core::EULA::IEULAUIService>();
  // Without the service the button gets no listener here, so ShowUI is never called.
  if (!service) return;
  service->Init();
  // The registry keeps its services for the life of the process.
  if (buttonEULA) buttonEULA->onClick.AddListener([service] { service->ShowUI(); });
}
